#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Tonvela needs.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build pkg-config git
  # Qt 6 and QCoro
  qt6-base-dev qt6-base-dev-tools qt6-declarative-dev qt6-declarative-dev-tools
  qcoro-qt6-dev libgl-dev libvulkan-dev libxkbcommon-dev
  libqt6sql6-sqlite libqt6network6 libqt6concurrent6
  qml6-module-qtqml qml6-module-qtqml-workerscript qml6-module-qtquick
  qml6-module-qtquick-window qml6-module-qtquick-controls qml6-module-qtquick-templates
  qml6-module-qtquick-layouts qml6-module-qtquick-shapes qml6-module-qttest qt6-qpa-plugins
  # the file dialog of the playlists' export and import: folder listing, the documents folder
  qml6-module-qt-labs-folderlistmodel qml6-module-qtcore
  # demo content service (its videos are encoded with GStreamer's command-line tool)
  libcpp-httplib-dev libsqlite3-dev libssl-dev
  gstreamer1.0-tools gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  gstreamer1.0-plugins-bad gstreamer1.0-plugins-ugly
  # audio engine: playbin, WAV/HTTP (soup)/pitch (SoundTouch) plugins, PulseAudio and ALSA
  # outputs (some also listed above; apt-get takes a name twice). Without a sound card the
  # engine plays into a clocked fakesink: nothing more to install for headless runs.
  libgstreamer1.0-dev gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-bad
  gstreamer1.0-alsa
  # video: Qt Multimedia (GStreamer backend; libav decodes H.264 in HLS/DASH streams) and
  # Qt WebEngine for the embedded YouTube player and the Google sign-in window
  qt6-multimedia-dev qml6-module-qtmultimedia gstreamer1.0-libav
  qt6-webengine-dev qml6-module-qtwebengine qml6-module-qtwebchannel
  # accounts: the token in the system keyring; the demo service verifies Google id_tokens
  qtkeychain-qt6-dev libjwt-dev
  # desktop integration: the desktop entry and AppStream checks; a private session bus for
  # the media-player (MPRIS) tests, and playerctl and gdbus that drive the player there
  desktop-file-utils appstream dbus-daemon playerctl libglib2.0-bin
  # icons by name, fonts
  fonts-material-design-icons-iconfont fonts-dejavu-core fontconfig libfontconfig-dev
  # headless runs and screenshots
  xvfb xauth
  # pressing buttons in the benchmarks under Xvfb
  xdotool
)

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update
"${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${packages[@]}"

# Work Sans, embedded by the build when present.
bash "$(dirname "$0")/fetch-fonts.sh"
