#!/usr/bin/env bash
# scripts/check-deps on a small tree of its own: four layers, two folders side by side, a folder of
# headers only. Each case changes a fresh copy and names what the check must say (nothing: passes).
set -euo pipefail
script=$(cd "$(dirname "$0")/../.." && pwd)/scripts/check-deps
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

make_tree() {
  local tree=$1
  mkdir -p "$tree/scripts" "$tree/top" "$tree/mid" "$tree/side" "$tree/low" "$tree/hdr"
  cp "$script" "$tree/scripts/check-deps"
  cat > "$tree/ARCHITECTURE.md" <<'DOC'
# The tree

## Layers

```
top                        the top, with windows
mid, side                  two folders side by side
                           (a line of description goes on)
------------------------   Qt above this line only
low                        the bottom library
hdr                        headers only
```
DOC
  echo 'dorvane_library(dv_top SOURCES a.cpp LIBS dv_mid dv_low Qt6::Widgets)' > "$tree/top/CMakeLists.txt"
  printf '# The middle (a comment naming dorvane_library(dv_no LIBS dv_side) is no call).\ndorvane_library(dv_mid\n  SOURCES m.cpp\n  LIBS dv_low)\n' > "$tree/mid/CMakeLists.txt"
  echo 'dorvane_library(dv_side SOURCES s.cpp LIBS dv_low)' > "$tree/side/CMakeLists.txt"
  echo 'dorvane_library(dv_low SOURCES l.cpp)' > "$tree/low/CMakeLists.txt"
  printf '#include "mid/m.h"\n#include "low/l.h"\n#include <QWidget>\n#include "Generated.h"\n' > "$tree/top/a.cpp"
  printf '#pragma once\n#include "low/l.h"\n#include "hdr/h.h"\n#include <vector>\n' > "$tree/mid/m.h"
  printf '#include "mid/m.h"\n' > "$tree/mid/m.cpp"
  printf '#include "low/l.h"\n' > "$tree/side/s.cpp"
  printf '#pragma once\n' > "$tree/low/l.h"
  printf '#pragma once\n' > "$tree/hdr/h.h"
  printf '#include "low/l.h"\n' > "$tree/low/l.cpp"
}

# name | change made in the tree | what the check says (empty: it passes)
cases=(
  "the tree as made||"
  "an include of a higher folder|echo '#include \"top/t.h\"' >> mid/m.cpp|mid/m.cpp:2: includes top/t.h: top is not below mid"
  "an include of a folder side by side|echo '#include \"side/s.h\"' >> mid/m.cpp|side is not below mid"
  "an include from outside the order|mkdir other && touch other/o.h && echo '#include \"other/o.h\"' >> low/l.cpp|includes other/o.h, from other, a folder outside the layer order"
  "a header reached only through another library|sed -i 's/ dv_low Qt6/ Qt6/' top/CMakeLists.txt|top/a.cpp:2: includes low/l.h, but top/CMakeLists.txt does not link dv_low"
  "a link no include needs|sed -i 's/LIBS dv_low)/LIBS dv_low dv_side)/' mid/CMakeLists.txt|mid/CMakeLists.txt links dv_side, which no include of mid needs"
  "Qt below the line|echo '#include <QString>' >> low/l.h|low/l.h:2: Qt below the Qt line"
  "a folder the order names but the tree lacks|rm -r hdr/h.h hdr && sed -i '/^hdr /d' ARCHITECTURE.md && sed -i 's/^low  /lower/' ARCHITECTURE.md|ARCHITECTURE.md names \"lower\", which is no folder"
)

failed=0
n=0
for entry in "${cases[@]}"; do
  IFS='|' read -r name change expected <<< "$entry"
  tree="$work/case$((++n))"
  make_tree "$tree"
  (cd "$tree" && eval "$change")
  status=0
  said=$("$tree/scripts/check-deps" 2>&1) || status=$?
  if [ -z "$expected" ]; then
    ok=$([ "$status" -eq 0 ] && [ -z "$said" ] && echo yes || echo no)
  else
    ok=$([ "$status" -ne 0 ] && [[ "$said" == *"$expected"* ]] && echo yes || echo no)
  fi
  if [ "$ok" = yes ]; then
    echo "ok: $name"
  else
    echo "FAILED: $name (exit $status), said:"; echo "$said"; failed=1
  fi
done
exit "$failed"
