# A fixed-column reader of universal-file dataset 58, independent of the writer: it checks the
# line form and prints what it read as "key value" lines, one per field, for the test to
# compare. Usage: uff_reader.py FILE
import sys

data = open(sys.argv[1], "rb").read()
out = []
ok_ends = data.endswith(b"\r\n") and data.count(b"\n") == data.count(b"\r\n")
lines = data.split(b"\r\n")[:-1]
out.append(("crlf", int(ok_ends)))
out.append(("maxlen", max(len(l) for l in lines)))
text = [l.decode("ascii") for l in lines]


def ival(line, start, width):
    return int(line[start:start + width])


out.append(("start", repr(text[0])))
out.append(("dataset", repr(text[1])))
out.append(("title", text[2]))
out.append(("titlelen", len(text[2])))
out.append(("date", text[4]))
r6 = text[7]
out.append(("r6len", len(r6)))
out.append(("function", ival(r6, 0, 5)))
r7 = text[8]
ordinate, count, spacing = ival(r7, 0, 10), ival(r7, 10, 10), ival(r7, 20, 10)
out.append(("ordinate", ordinate))
out.append(("count", count))
out.append(("minimum", float(r7[30:43])))
out.append(("increment", float(r7[43:56])))
for i, key in enumerate(("abscissa", "numerator", "denominator", "zaxis")):
    line = text[9 + i]
    out.append((key, "%d|%s|%s" % (ival(line, 0, 10), line[26:46].strip(), line[47:67].strip())))
values = []
per_line = []
complex_pairs = ordinate == 5
for line in text[13:-1]:
    fields = [float(line[c:c + 13]) for c in range(0, len(line), 13)]
    per_line.append(len(fields) // 2 if complex_pairs else len(fields))
    values.extend(fields)
out.append(("perline", ",".join(str(n) for n in per_line)))
out.append(("values", ",".join("%.5e" % v for v in values)))
out.append(("end", repr(text[-1])))
for key, value in out:
    print(key, value)
