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
mkdir -p "$corpus"/{media,categories,dashboard,comments,lyrics}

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

call() { # NAME JSON-DATA [TOKEN]
    curl -sf --max-time 20 -X POST ${3:+-H "Authorization: Bearer $3"} --data-binary "{\"data\": $2}" "$base/tonvela/$1"
}

call discover '{"email":"null","version":"v2"}' >"$corpus/dashboard/discover.json"
call fetch_media '{"email":"null","version":"v2","page":"0","media_type":"audio"}' >"$corpus/media/audio-page0.json"
call fetch_media '{"email":"null","version":"v2","page":"0","media_type":"video"}' >"$corpus/media/video-page0.json"
call getTrendingMedia '{"email":"null","version":"v2","page":"1","media_type":"audio"}' >"$corpus/media/trending-page1.json"
call searchfulltext '{"offset":0,"query":"forro","version":"v2"}' >"$corpus/media/search.json"
curl -sf --max-time 20 "$base/tonvela/fetch_categories" >"$corpus/categories/categories.json"
call fetch_categories_media '{"email":"null","version":"v2","page":"0","category":"1","sub":"0"}' \
    >"$corpus/categories/category-media.json"

# Comment seeds: the newest track's thread in two pages, a comment's replies, and the answers
# to a comment and a reply posted by the demo account.
call loadcomments '{"id":0,"media":36}' >"$corpus/comments/comments-page.json"
oldest=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["comments"][-1]["id"])' \
    "$corpus/comments/comments-page.json")
call loadcomments "{\"id\":$oldest,\"media\":36}" >"$corpus/comments/comments-older-page.json"
call loadreplies '{"id":0,"comment":1}' >"$corpus/comments/replies-page.json"
token=$(call loginUser '{"email":"demo@tonvela.example","password":"tonvela123"}' \
    | python3 -c 'import json,sys; print(json.load(sys.stdin)["token"])')
call makecomment '{"content":"T2zDoSwgbXVuZG8g4pmq","email":"demo@tonvela.example","media":36}' "$token" \
    >"$corpus/comments/comment-posted.json"
call replycomment '{"content":"T2JyaWdhZG8h","email":"demo@tonvela.example","comment":1}' "$token" \
    >"$corpus/comments/reply-posted.json"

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
