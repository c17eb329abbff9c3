#!/usr/bin/env bash
# Puts the Work Sans font (TTF, from the npm registry) into assets/fonts/, where the build
# embeds it. Without it the program uses the system's sans-serif font, so a failure here
# only warns.
set -uo pipefail
cd "$(dirname "$0")/.."
package="@expo-google-fonts/work-sans@0.4.2"
target=assets/fonts
if ls "$target"/WorkSans-*.ttf >/dev/null 2>&1; then
    exit 0
fi
if ! command -v npm >/dev/null 2>&1; then
    echo "fetch-fonts: npm not found; Work Sans will fall back to the system font" >&2
    exit 0
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if ! (cd "$work" && timeout 180 npm pack --silent "$package" >/dev/null 2>&1); then
    echo "fetch-fonts: could not fetch $package; Work Sans will fall back to the system font" >&2
    exit 0
fi
tar -xzf "$work"/*.tgz -C "$work"
mkdir -p "$target"
for weight in 400Regular 500Medium 700Bold; do
    cp "$work/package/$weight/WorkSans_$weight.ttf" "$target/WorkSans-$weight.ttf"
done
echo "fetch-fonts: Work Sans installed in $target"
