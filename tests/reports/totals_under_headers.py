"""Reads a report's XLSX (openpyxl) or CSV (csv, ";") back as a spreadsheet user would and checks
that it is one table: every figure of a total row ("Итого", "Всего") sits under a column header,
the weight total under "Вес, кг"; no page footers; no empty column. Prints the problems found,
or "ok"; exit code 2 when openpyxl is missing."""
import csv
import re
import sys

NUMBER = re.compile(r"^-?\d+(,\d+)?$")


def read_rows(path):
    if path.endswith(".csv"):
        with open(path, encoding="utf-8-sig", newline="") as f:
            return [[(float(c.replace(",", ".")) if NUMBER.match(c) else (c or None)) for c in r]
                    for r in csv.reader(f, delimiter=";")]
    try:
        import openpyxl
    except ImportError:
        sys.exit(2)
    sheet = openpyxl.load_workbook(path).active
    return [list(r) for r in sheet.iter_rows(values_only=True)]


def is_number(v):
    return isinstance(v, (int, float))


def problems(rows):
    found = []
    width = max(len(r) for r in rows)
    rows = [r + [None] * (width - len(r)) for r in rows]
    for c in range(width):
        if all(r[c] is None for r in rows):
            found.append(f"column {c + 1} is empty")
    header = None
    totals = 0
    for n, r in enumerate(rows, 1):
        texts = [v for v in r if isinstance(v, str)]
        if any(t.startswith("Стр.") for t in texts):
            found.append(f"row {n}: a page footer {texts}")
        if "Вес, кг" in texts:
            header = r
        elif any(t.startswith(("Итого", "Всего")) for t in texts):
            totals += 1
            if header is None:
                found.append(f"row {n}: a total before any column header")
                continue
            for c, v in enumerate(r):
                if is_number(v) and header[c] is None:
                    found.append(f"row {n}: {v} in column {c + 1}, which has no header")
            weight = header.index("Вес, кг")
            if not is_number(r[weight]):
                found.append(f"row {n}: no weight under 'Вес, кг' (column {weight + 1}): {r}")
    if totals == 0:
        found.append("no total row")
    return found


if __name__ == "__main__":
    found = problems(read_rows(sys.argv[1]))
    print("\n".join(found) if found else "ok")
