#!/usr/bin/env bash
# Fails when a source file includes a header from a folder above its own, or from a sibling folder
# it must not know (core/link and core/files; presets and skin).
#   platform <- core/base <- core/model <- core/link, core/files <- ui <- presets, skin <- analysis <- app
# tools/packer (the skin file format) sits beside core/base; sim, tools, tests and bench may include
# anything of the product.
set -u
root="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}"
cd "$root" || exit 2

level_of() {  # folder of a path -> "level group"; group tells siblings apart
    case "$1" in
        platform/*) echo "0 platform" ;;
        core/base/*) echo "1 base" ;;
        tools/packer/*) echo "1 packer" ;;
        core/model/*) echo "2 model" ;;
        core/link/*) echo "3 link" ;;
        core/files/*) echo "3 files" ;;
        ui/*) echo "4 ui" ;;
        presets/*) echo "5 presets" ;;
        skin/*) echo "5 skin" ;;
        analysis/*) echo "6 analysis" ;;
        app/*) echo "7 app" ;;
        *) echo "" ;;
    esac
}

bad=0
while IFS= read -r file; do
    mine=$(level_of "$file")
    [ -n "$mine" ] || continue
    my_level=${mine% *}
    my_group=${mine#* }
    while IFS= read -r inc; do
        theirs=$(level_of "$inc")
        [ -n "$theirs" ] || continue
        their_level=${theirs% *}
        their_group=${theirs#* }
        if [ "$their_level" -gt "$my_level" ] ||
           { [ "$their_level" -eq "$my_level" ] && [ "$their_group" != "$my_group" ]; }; then
            echo "upward include: $file includes $inc"
            bad=1
        fi
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
done < <(find platform core ui presets skin analysis app tools/packer -type f \( -name '*.h' -o -name '*.cpp' \) 2>/dev/null | sort)

if [ "$bad" -ne 0 ]; then
    echo "Some includes run upward; move the code down or pass what it needs in."
    exit 1
fi
echo "No include runs upward."
