# Sourced by the counter's benches.
#   programs
# prints the counter's programs' run time (ns) and runs so far, summed, as
# the kernel measures them (kernel.bpf_stats_enabled on).
programs() {
  bpftool prog show -j | python3 -c '
import json, sys
t = n = 0
for p in json.load(sys.stdin):
    if p.get("name", "").startswith("vx_appnet_"):
        t += p.get("run_time_ns", 0); n += p.get("run_cnt", 0)
print(t, n)'
}
