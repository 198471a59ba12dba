#!/usr/bin/env python3
"""Writes the market history of the default scenario: the 120 business days before its trading
day of every security the boards trade (tables/marketdays.txt; 019001 has one day without deals
and one with its high below its low) and the deals of one on the last five of them
(tables/marketdeals.txt, one deal without a price and one without a number). The trading day
itself is no history: its deals are the scenario's deals of the day (deals.txt), which the
exchange keeps in its book. Amounts are in ten thousands of yuan: price per 100 of face value
times volume in thousands of face value (units of a fund: per unit) / 1000."""
import datetime
import os

HERE = os.path.dirname(os.path.abspath(__file__))
TABLES = os.path.join(HERE, "default", "tables")

DAY_COLUMNS = ["DATE", "BOND_ID", "BOND_NAME", "OPEN", "V4", "V5", "V6", "LAST_CLOSE", "V8", "HIGH", "V10", "LOW",
               "V12", "AVG_PRICE", "V14", "LAST_AVG", "V16", "CLOSE", "V18", "VOLUME", "AMOUNT", "DEAL_COUNT", "V22",
               "V23", "OPEN_TIME", "BREAK_TIME", "RESTORE_TIME", "CLOSE_TIME"]
DEAL_COLUMNS = ["DATE", "TIME", "BOND_ID", "NET_PRICE", "FULL_PRICE", "YIELD", "VOLUME", "AMOUNT", "TRADE_NO"]


def trading_days(before, n):
    """The n business days before a day, oldest first."""
    days, d = [], before - datetime.timedelta(days=1)
    while len(days) < n:
        if d.weekday() < 5:
            days.append(d)
        d -= datetime.timedelta(days=1)
    return list(reversed(days))


# products without day data: agreement repo, tri-party repo
NO_DAYS = {"05", "10"}
# products traded in units (funds): their amounts are price x volume / 10000
UNITS = {"15", "24"}


def securities():
    out = []
    with open(os.path.join(HERE, "default", "securities.txt"), encoding="utf-8") as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            items = line.rstrip("\n").split("~")
            if items[2] in NO_DAYS:
                continue
            base = 1.2 if items[2] == "04" else 100.0
            out.append((items[0], items[1], base, items[2]))
    return out


def main():
    days = trading_days(datetime.date(2024, 1, 2), 120)  # settings.txt trading_day
    rows = ["~".join(DAY_COLUMNS)]
    for code, name, base, product in securities():
        last_close = last_avg = base
        for i, d in enumerate(days):
            wave = ((i * 7) % 11 - 5) / 100.0 * base / 10
            open_ = round(last_close + wave / 2, 4)
            close = round(last_close + wave, 4)
            high = round(max(open_, close) + base / 500, 4)
            low = round(min(open_, close) - base / 500, 4)
            avg = round((high + low) / 2, 4)
            count = 0 if (i == 30 and code == "019001") else 5 + i % 9
            if i == 60 and code == "019001":
                high, low = low, high
            volume = count * 1000
            rows.append("~".join(str(v) for v in [
                d.isoformat(), code, name, open_, 0, 0, 0, last_close, 0, high, 0, low, 0, avg, 0, last_avg, 0,
                close, 0, volume, round(volume * avg / (10000 if product in UNITS else 1000), 4), count, 0, 0, "09:30:00", "11:30:00", "13:00:00",
                "15:00:00"]))
            last_close, last_avg = close, avg
    with open(os.path.join(TABLES, "marketdays.txt"), "wb") as f:
        f.write(("\n".join(rows) + "\n").encode("gbk"))

    deals = ["~".join(DEAL_COLUMNS)]
    number = 700000
    for d in days[-5:]:
        price = 100.0
        for k, t in enumerate(["09:31:05", "09:31:40", "09:45:00", "10:20:10", "11:29:30", "13:05:00", "14:10:00",
                               "14:58:20"]):
            number += 1
            price = round(price + ((k * 3) % 5 - 2) * 0.05, 4)
            net = 0 if (d == days[-1] and k == 2) else price
            no = 0 if (d == days[-2] and k == 3) else number
            deals.append("~".join(str(v) for v in [
                d.isoformat(), t, "019001", net, round(price + 1.2, 4), 3.1 + k / 100, 1000 * (k + 1),
                round(price * (k + 1), 2), no]))
    with open(os.path.join(TABLES, "marketdeals.txt"), "wb") as f:
        f.write(("\n".join(deals) + "\n").encode("gbk"))


if __name__ == "__main__":
    main()
