#!/usr/bin/env python3
"""Writes the market history of the default scenario: the 120 business days before its trading
day of every security the boards trade, each security on a course of its own
(tables/marketdays.txt; 019001 has one day without deals and one with its high below its low),
and the deals of every such security on the last four of them (tables/marketdeals.txt, of which
019001 has one deal without a price and one without a number), each day's figures those of its
deals. The deals state what was dealt (time, net price, volume, amount, number); their full
price and yield are the exchange's pricing of that day, left empty here. The trading day itself
is no history: its deals are the scenario's deals of the day (deals.txt), which the exchange
keeps in its book. Amounts are in ten thousands of yuan: price per 100 of face value times
volume in thousands of face value (units of a fund: per unit) / 1000."""
import datetime
import os

HERE = os.path.dirname(os.path.abspath(__file__))
TABLES = os.path.join(HERE, "default", "tables")

DAY_COLUMNS = ["DATE", "BOND_ID", "BOND_NAME", "OPEN", "V4", "V5", "V6", "LAST_CLOSE", "V8", "HIGH", "V10", "LOW",
               "V12", "AVG_PRICE", "V14", "LAST_AVG", "V16", "CLOSE", "V18", "VOLUME", "AMOUNT", "DEAL_COUNT", "V22",
               "V23", "OPEN_TIME", "BREAK_TIME", "RESTORE_TIME", "CLOSE_TIME"]
DEAL_COLUMNS = ["DATE", "TIME", "BOND_ID", "NET_PRICE", "FULL_PRICE", "YIELD", "VOLUME", "AMOUNT", "TRADE_NO"]
# the trading session of every business day
SESSION = ["09:00:00", "12:00:00", "13:30:00", "16:30:00"]
DEAL_TIMES = ["09:31:05", "09:31:40", "09:45:00", "10:20:10", "11:29:30", "13:35:00", "14:10:00", "16:08:20"]

# The market's calendar of those days (the China interbank market's, as the simulator keeps it):
# the weekdays it is closed and the weekend days it works.
HOLIDAYS = {"2023-06-22", "2023-06-23", "2023-09-29", "2023-10-02", "2023-10-03", "2023-10-04", "2023-10-05",
            "2023-10-06", "2024-01-01"}
WORKING_WEEKENDS = {"2023-06-25", "2023-10-07", "2023-10-08"}


def business(d):
    iso = d.isoformat()
    return iso in WORKING_WEEKENDS or (d.weekday() < 5 and iso not in HOLIDAYS)


def trading_days(before, n):
    """The n business days before a day, oldest first."""
    days, d = [], before - datetime.timedelta(days=1)
    while len(days) < n:
        if business(d):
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


def course(code, base):
    """A security's own course: its level, the swing of its waves and where they start."""
    n = int("".join(ch for ch in code if ch.isdigit()) or "0")
    level = base * (1 + ((n * 37) % 301 - 150) / 10000.0)
    swing = 0.6 + (n % 5) / 5.0
    phase = n % 11
    return level, swing, phase


def main():
    days = trading_days(datetime.date(2024, 1, 2), 120)  # settings.txt trading_day
    rows = ["~".join(DAY_COLUMNS)]
    deals = ["~".join(DEAL_COLUMNS)]
    number = 700000
    for code, name, base, product in securities():
        level, swing, phase = course(code, base)
        last_close = last_avg = round(level, 4)
        per = 10000 if product in UNITS else 1000
        for i, d in enumerate(days):
            wave = ((i * 7 + phase) % 11 - 5) / 100.0 * base / 10 * swing
            # back towards the level, so that no course runs away over the months
            drift = (level - last_close) / 20
            open_ = round(last_close + wave / 2 + drift, 4)
            close = round(last_close + wave + drift, 4)
            count = 0 if (i == 30 and code == "019001") else 5 + (i + phase) % 9
            volume = count * 1000
            if i >= len(days) - 4:
                # the deals of the day, from the open to the close
                dealt = []
                for k, t in enumerate(DEAL_TIMES):
                    price = round(open_ + (close - open_) * k / (len(DEAL_TIMES) - 1) +
                                  ((k * 3) % 5 - 2) * 0.01 * swing * base / 100, 4)
                    if k == len(DEAL_TIMES) - 1:
                        price = close
                    vol = 1000 * (k + 1)
                    dealt.append((t, price, vol))
                prices = [p for _, p, _ in dealt]
                high, low = max(prices), min(prices)
                volume = sum(v for _, _, v in dealt)
                amount = round(sum(p * v for _, p, v in dealt) / per, 4)
                count = len(dealt)
                avg = round(amount * per / volume, 4)
                for k, (t, price, vol) in enumerate(dealt):
                    number += 1
                    net = 0 if (code == "019001" and d == days[-1] and k == 2) else price
                    no = 0 if (code == "019001" and d == days[-2] and k == 3) else number
                    deals.append("~".join(str(v) for v in [
                        d.isoformat(), t, code, net, "", "", vol, round(price * vol / per, 4), no]))
            else:
                high = round(max(open_, close) + base / 500 * swing, 4)
                low = round(min(open_, close) - base / 500 * swing, 4)
                avg = round((high + low) / 2, 4)
                amount = round(volume * avg / per, 4)
            if i == 60 and code == "019001":
                high, low = low, high
            rows.append("~".join(str(v) for v in [
                d.isoformat(), code, name, open_, 0, 0, 0, last_close, 0, high, 0, low, 0, avg, 0, last_avg, 0,
                close, 0, volume, amount, count, 0, 0] + SESSION))
            last_close, last_avg = close, avg
    with open(os.path.join(TABLES, "marketdays.txt"), "wb") as f:
        f.write(("\n".join(rows) + "\n").encode("gbk"))
    with open(os.path.join(TABLES, "marketdeals.txt"), "wb") as f:
        f.write(("\n".join(deals) + "\n").encode("gbk"))


if __name__ == "__main__":
    main()
