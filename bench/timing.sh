# Timing helpers of the benchmark scripts (sourced).

# Seconds of wall-clock time of one command, read from the shell's own clock (no process
# started around the command).
time_of() {
  local start end
  start=$EPOCHREALTIME
  "$@"
  end=$EPOCHREALTIME
  awk -v s="$start" -v e="$end" 'BEGIN { printf "%.4f\n", e - s }'
}

# The fastest and the median of the times on standard input, one a line.
timing_summary() {
  sort -n | awk '
    { t[NR] = $1 }
    END { printf "fastest %.3f s, median %.3f s over %d runs", t[1], t[int((NR + 1) / 2)], NR }'
}

# The median of the times on standard input, one a line.
timing_median() {
  sort -n | awk '{ t[NR] = $1 } END { printf "%.4f\n", t[int((NR + 1) / 2)] }'
}

# Times two commands in turn, RUNS pairs, and prints one table row: the work, the median
# of each and their ratio. Each command is one word (a function of the script); a function
# named before_COMMAND, when there is one, runs untimed before each run of COMMAND.
# Usage: paired_row RUNS "work" "yardstick" COMMAND YARDSTICK_COMMAND
paired_row() {
  local pair_runs=$1 pair_work=$2 pair_yardstick=$3 pair_ours=$4 pair_theirs=$5 pair_times a b
  pair_times=$(mktemp -d)
  for _ in $(seq "$pair_runs"); do
    untimed_before "$pair_ours"
    time_of "$pair_ours" >> "$pair_times/ours"
    untimed_before "$pair_theirs"
    time_of "$pair_theirs" >> "$pair_times/theirs"
  done
  a=$(timing_median < "$pair_times/ours")
  b=$(timing_median < "$pair_times/theirs")
  rm -rf "$pair_times"
  awk -v w="$pair_work" -v y="$pair_yardstick" -v a="$a" -v b="$b" \
    'BEGIN { printf "| %s | %.3f s | %s | %.3f s | %.1fx |\n", w, a, y, b, a / b }'
}

untimed_before() { if declare -F "before_$1" > /dev/null; then "before_$1"; fi; }

# The head of the table that paired_row fills.
table_head() {
  echo "| work | median | yardstick | median | ratio |"
  echo "|---|---|---|---|---|"
}

# Stops the script unless each named program of the suite is built in the build folder
# $1, and xxd is there. Usage: need_programs BUILD_DIR PROGRAM...
need_programs() {
  local build=$1 program
  shift
  for program in "$@"; do
    [ -x "$build/bin/$program" ] || { echo "build the suite first: $build/bin/$program is missing" >&2; exit 1; }
  done
  command -v xxd > /dev/null || { echo "xxd is missing (Debian package xxd)" >&2; exit 1; }
}

# A FAT image of $3 KB (FAT type $2) at $1 whose data area is filled by one file of $4
# random bytes.
random_disk() {
  MTOOLS_SKIP_CHECK=1
  export MTOOLS_SKIP_CHECK
  mkfs.fat -C -F "$2" "$1" "$3" > /dev/null
  head -c "$4" /dev/urandom > "$1.bin"
  mcopy -i "$1" "$1.bin" ::/RANDOM.BIN
  rm "$1.bin"
}
