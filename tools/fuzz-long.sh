#!/usr/bin/env bash
# A long fuzzing run: each harness named (all six when none is) in turn, for the
# given time on the given number of cores, through libFuzzer's -jobs and
# -workers. The jobs start from the committed seeds and from the corpus
# directory given, share what they find, and at the end the new inputs are
# merged into CORPUS/<harness> (only those that add coverage). For each harness
# it prints the inputs tried (all jobs together), the coverage its corpus
# reaches, and every finding with its reproducer.
#
#   tools/fuzz-long.sh SECONDS CORES CORPUS [HARNESS...]
#
# The harnesses are the fuzz preset's (cmake --workflow --preset fuzz builds
# them); FUZZ_BUILD names another build folder. Logs, scratch corpora and
# reproducers go to FUZZ_WORK (default build/fuzz/fuzz-long), one folder per
# harness, cleared when the harness's turn begins. The exit status is 1 when
# anything was found.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
  echo "usage: tools/fuzz-long.sh SECONDS CORES CORPUS [HARNESS...]" >&2
  echo "harnesses: fen console xboard uci book command_line (all when none is named)" >&2
  exit 2
}
[ $# -ge 3 ] || usage
seconds=$1 cores=$2 corpus=$3
shift 3
[[ $seconds =~ ^[1-9][0-9]*$ && $cores =~ ^[1-9][0-9]*$ ]] || usage
harnesses=("$@")
[ ${#harnesses[@]} -gt 0 ] || harnesses=(fen console xboard uci book command_line)

build=$(realpath -m "${FUZZ_BUILD:-build/fuzz}")
work=$(realpath -m "${FUZZ_WORK:-$build/fuzz-long}")
mkdir -p "$corpus"
corpus=$(realpath "$corpus")
seeds=$PWD/tests/fuzz/corpus
# The limits of CTest's runs: no input runs 20 seconds or grows past 4 KiB.
limits=(-timeout=20 -rss_limit_mb=2048 -max_len=4096)

for harness in "${harnesses[@]}"; do
  program=$build/tests/fuzz/tavrena_fuzz_$harness
  [ -x "$program" ] || { echo "fuzz-long: no $program (build the fuzz preset first)" >&2; exit 2; }
  [ -d "$seeds/$harness" ] || { echo "fuzz-long: no seeds for $harness" >&2; exit 2; }
done

found_any=0
summary=()
for harness in "${harnesses[@]}"; do
  program=$build/tests/fuzz/tavrena_fuzz_$harness
  dir=$work/$harness
  rm -rf "$dir"
  mkdir -p "$dir/new" "$dir/found" "$corpus/$harness"
  echo "== $harness: $seconds s on $cores cores, from $seeds/$harness and $corpus/$harness"

  # 1. The jobs: one a core, each for the whole time. New inputs go to the shared
  #    scratch corpus (the first folder), which every job reads back now and then.
  (cd "$dir" && "$program" -jobs="$cores" -workers="$cores" -max_total_time="$seconds" "${limits[@]}" \
      -print_final_stats=1 -artifact_prefix="$dir/found/" \
      "$dir/new" "$corpus/$harness" "$seeds/$harness" >"$dir/jobs.log" 2>&1) || true

  # 2. Inputs tried: the jobs' final counts, or the last count a job printed
  #    when it stopped at a finding.
  tried=0
  for log in "$dir"/fuzz-*.log; do
    [ -e "$log" ] || continue
    count=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | tail -n 1 | grep -o '[0-9]*$' || true)
    [ -n "$count" ] || count=$(grep -o '^#[0-9]*' "$log" | tail -n 1 | tr -d '#' || true)
    tried=$((tried + ${count:-0}))
  done

  # 3. What adds coverage joins the corpus; then the coverage of the whole corpus.
  "$program" -merge=1 "${limits[@]}" "$corpus/$harness" "$dir/new" >"$dir/merge.log" 2>&1 || true
  coverage=$("$program" -runs=0 "${limits[@]}" "$corpus/$harness" "$seeds/$harness" 2>&1 |
             grep -o 'INITED cov: [0-9]* ft: [0-9]*' | tail -n 1 | sed 's/INITED //' || true)
  inputs=$(find "$corpus/$harness" -type f | wc -l)

  echo "   inputs tried: $tried ($((tried / seconds)) a second over $cores cores)"
  echo "   coverage:     ${coverage:-unknown} (edges, features), $inputs inputs in $corpus/$harness"

  # 4. Findings: each reproducer, with the first report line of the job that made it.
  findings=0
  for file in "$dir"/found/*; do
    [ -e "$file" ] || continue
    findings=$((findings + 1))
    why=$(grep -h -m 1 -E '^==[0-9]+== ?ERROR|runtime error|position unsound|unmake_move did not|book reader:|command line:|a table slot' \
            "$dir"/fuzz-*.log 2>/dev/null | head -n 1 || true)
    echo "   finding:      $file"
    echo "                 ${why:-see the logs in $dir}"
    echo "                 replay: $program $file"
  done
  [ "$findings" -eq 0 ] && echo "   findings:     none"
  [ "$findings" -gt 0 ] && found_any=1
  summary+=("$(printf '%-13s %12s inputs  %-22s %d findings' "$harness" "$tried" "${coverage:-cov ?}" "$findings")")
done

echo "== summary ($seconds s a harness on $cores cores)"
printf '%s\n' "${summary[@]}"
exit "$found_any"
