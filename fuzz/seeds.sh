#!/usr/bin/env bash
# Refreshes the seed corpora in fuzz/corpus/ from the demo service's real replies:
#
#   fuzz/seeds.sh DATA_DIR
#
# Starts ./build/tools/devserver/tonvela-devserver on a free port of 127.0.0.1 with DATA_DIR,
# asks it for the replies each target reads and stops it.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
data=${1:?usage: $0 DATA_DIR}
corpus=$root/fuzz/corpus
mkdir -p "$corpus"/{media,categories,dashboard,lyrics}

log=$(mktemp)
"$root/build/tools/devserver/tonvela-devserver" --port 0 --data "$data" >"$log" 2>/dev/null &
server=$!
trap 'kill $server 2>/dev/null; rm -f "$log"' EXIT
for _ in $(seq 300); do
    grep -q '^listening on ' "$log" && break
    sleep 0.1
done
base=$(sed -n 's/^listening on //p' "$log" | head -n1)
[ -n "$base" ] || { echo "the service did not start" >&2; exit 1; }

call() { # NAME JSON-DATA
    curl -sf --max-time 20 -X POST --data-binary "{\"data\": $2}" "$base/tonvela/$1"
}

call discover '{"email":"null","version":"v2"}' >"$corpus/dashboard/discover.json"
call fetch_media '{"email":"null","version":"v2","page":"0","media_type":"audio"}' >"$corpus/media/audio-page0.json"
call fetch_media '{"email":"null","version":"v2","page":"0","media_type":"video"}' >"$corpus/media/video-page0.json"
call getTrendingMedia '{"email":"null","version":"v2","page":"1","media_type":"audio"}' >"$corpus/media/trending-page1.json"
call searchfulltext '{"offset":0,"query":"forro","version":"v2"}' >"$corpus/media/search.json"
curl -sf --max-time 20 "$base/tonvela/fetch_categories" >"$corpus/categories/categories.json"
call fetch_categories_media '{"email":"null","version":"v2","page":"0","category":"1","sub":"0"}' \
    >"$corpus/categories/category-media.json"

# Lyric seeds: an item's chords, a NUL byte and its lyrics, for a few keys.
python3 - "$corpus" <<'PY'
import json, sys
corpus = sys.argv[1]
items = json.load(open(f"{corpus}/media/audio-page0.json"))["media"]
for item in items[:2]:
    for chords, lyrics in (("chord", "lyricsnochords"), ("chord2", "lyricsnochords")):
        if item.get(chords):
            with open(f"{corpus}/lyrics/{item['id']}-{chords}.txt", "wb") as out:
                out.write(item[chords].encode() + b"\0" + (item.get(lyrics) or "").encode())
PY
ls -l "$corpus"/*
