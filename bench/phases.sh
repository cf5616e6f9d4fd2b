#!/usr/bin/env bash
# Where a `plova render` spends its time: a perf profile (DWARF call graphs) of one render, as the
# share of samples under each phase's routine (children included, so nested phases overlap: the
# font fitting lies within the printer pass, deflating within the output's writing).
#
#   bench/phases.sh PLOVA OUT.{png,pdf,svg,wmf,emf} SLOTS...    (needs linux-perf)
set -euo pipefail
if [ $# -lt 3 ]; then
  echo "usage: bench/phases.sh PLOVA OUT.{png,pdf,svg,wmf,emf} SLOTS..." >&2
  exit 2
fi
command -v perf >/dev/null || { echo "bench/phases.sh: perf is not installed (linux-perf)" >&2; exit 2; }
plova=$1 out=$2
shift 2
data=$(mktemp)
trap 'rm -f "$data" "$data.err"' EXIT
if ! QT_QPA_PLATFORM=offscreen perf record -q -F 4000 --call-graph dwarf,32768 -o "$data" \
  "$plova" render "$@" -o "$out" >/dev/null 2>"$data.err"; then
  echo "bench/phases.sh: the render failed:" >&2
  cat "$data.err" >&2
  exit 1
fi
report=$(perf report -i "$data" --children --sort symbol -g none 2>/dev/null | grep -v '^#' | sed -E 's/[[:space:]-]+$//')
share() { # label, then a pattern for the symbol
  local pct
  pct=$( { grep -E "\] $2$" <<<"$report" || true; } | awk '{s += $1} END {printf "%.0f", s}')
  printf '| %s | %s %% |\n' "$1" "${pct:-0}"
}
echo "| phase | share of samples |"
echo "|---|---|"
share "loading the libraries" "_dl_start"
share "Qt's start" "QGuiApplication::QGuiApplication"
share "opening the input files" "plova::ItemReader::Open"
share "the screen pass" "plova::\(anonymous namespace\)::RunScreens"
share "the printer pass" "plova::RunPrinterPass"
share "  its font fitting" "plova::PrinterSurface::FSize"
share "the metafile pass" "plova::RecordMetafileDrawing"
share "PDF or SVG: finishing (fonts, deflating the page)" "plova::PageOutput::Commit"
share "PNG encoding" "plova::(\(anonymous namespace\)::)?EncodePng.*"
share "WMF or EMF encoding" "plova::(WmfBytes|EmfBytes)"
share "zlib's deflate, wherever called" "deflate"
share "ending the process (Qt, destructors)" "(exit|__run_exit_handlers|QGuiApplication::~QGuiApplication)"
