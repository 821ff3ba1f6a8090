#!/usr/bin/env python3
"""Writes lunar_table_data.h, the lunar month table, from a text that lists it.

Usage: make_lunar_table.py LISTING [OUTPUT]

The listing is a run of lines such as
    - 1841 124112121221; 1842 221211212121; ...
giving every lunar year from 1841 to 2043 with its twelve month digits. The rows of OFFICIAL
replace the listed ones: they are the years where the listing disagrees with the official Korean
lunar calendar of the Korea Astronomy and Space Science Institute (for example 설날 2006 on
29 January, 설날 2016 on 8 February, 추석 2033 on 8 September).
"""
import re
import sys

FIRST_YEAR, LAST_YEAR = 1841, 2043

OFFICIAL = {
    1851: "221211232122", 1862: "212122152112", 1965: "121211211222", 1966: "125211211221",
    1990: "121151221222", 2005: "121212212211", 2006: "212121522122", 2015: "121121222121",
    2016: "212112122122", 2017: "121232121222", 2033: "121121212252", 2036: "221214112212",
}

DAYS = {"1": 29, "2": 30, "3": 58, "4": 59, "5": 59, "6": 60}


def read_rows(text):
    rows = {}
    for line in text.splitlines():
        if not re.match(r"^- (18|19|20)\d\d [1-6]{12};?", line):
            continue
        for year, digits in re.findall(r"\b(\d{4}) ([1-6]{12})\b", line):
            year = int(year)
            if year in rows:
                sys.exit(f"year {year} appears twice")
            rows[year] = digits
    expected = set(range(FIRST_YEAR, LAST_YEAR + 1))
    if set(rows) != expected:
        sys.exit(f"missing years: {sorted(expected - set(rows))}, extra: {sorted(set(rows) - expected)}")
    return rows


def check_row(year, digits):
    if sum(d in "3456" for d in digits) > 1:
        sys.exit(f"{year}: more than one leap month")
    length = sum(DAYS[d] for d in digits)
    if not 353 <= length <= 385:
        sys.exit(f"{year}: year of {length} days")


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    with open(sys.argv[1], encoding="utf-8") as f:
        rows = read_rows(f.read())
    rows.update(OFFICIAL)
    for year, digits in rows.items():
        check_row(year, digits)
    out = [
        "// pim/calendar/lunar_table_data.h: the lunar month table, one row per lunar year from 1841",
        "// (row 0) to 2043 (row 202). Written by make_lunar_table.py; do not edit.",
        "// Each row is twelve ASCII digits and a zero byte; digit k describes lunar month k:",
        "//   1: 29 days  2: 30 days  3: 29 + leap 29  4: 29 + leap 30  5: 30 + leap 29  6: 30 + leap 30",
        "#pragma once",
        "",
        f"inline constexpr int kLunarFirstYear = {FIRST_YEAR};",
        f"inline constexpr int kLunarRowCount = {LAST_YEAR - FIRST_YEAR + 1};",
        "",
        "inline constexpr char kLunarRows[kLunarRowCount][13] = {",
    ]
    years = list(range(FIRST_YEAR, LAST_YEAR + 1))
    for i in range(0, len(years), 5):
        chunk = years[i:i + 5]
        out.append("    " + " ".join(f'"{rows[y]}",' for y in chunk) + f"  // {chunk[0]}")
    out.append("};")
    text = "\n".join(out) + "\n"
    if len(sys.argv) == 3:
        with open(sys.argv[2], "w", encoding="utf-8") as f:
            f.write(text)
    else:
        sys.stdout.write(text)


if __name__ == "__main__":
    main()
