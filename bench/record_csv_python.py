# The comparison for bench_tools' BM_RecordToCsv: Debian's python3 csv writer (";", the
# values as "%g" would give them are not asked of it: it writes the floats as they are)
# on the decoded values of the same 60-second, four-channel, 65,536 Hz record. Prints the
# values written per second. Usage: /usr/bin/python3 bench/record_csv_python.py
import csv, os, tempfile, time

rate, seconds = 65536, 60
scale = 1725.0 / 1048576.0 / 100.0
n = rate * seconds


def code(s, c):
    v = (s * (977 + 131 * c)) & 0xFFFFFF
    return v - (1 << 24) if v >= (1 << 23) else v


rows = [[code(s, c) * scale for c in range(4)] for s in range(n)]
path = os.path.join(tempfile.gettempdir(), "r6600-bench-python.csv")
start = time.perf_counter()
with open(path, "w", newline="") as f:
    w = csv.writer(f, delimiter=";", lineterminator="\r\n")
    w.writerows(rows)
elapsed = time.perf_counter() - start
os.remove(path)
print("%.3g values/s (%.2f s)" % (4 * n / elapsed, elapsed))
