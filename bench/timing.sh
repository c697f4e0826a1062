# Timing helpers of the benchmark scripts (sourced).

# Seconds of wall-clock time of one command, with nanosecond ticks.
time_of() {
  local start end
  start=$(date +%s%N)
  "$@"
  end=$(date +%s%N)
  awk -v n=$((end - start)) 'BEGIN { printf "%.4f\n", n / 1e9 }'
}

# The fastest and the median of the times on standard input, one a line.
timing_summary() {
  sort -n | awk '
    { t[NR] = $1 }
    END { printf "fastest %.3f s, median %.3f s over %d runs", t[1], t[int((NR + 1) / 2)], NR }'
}
