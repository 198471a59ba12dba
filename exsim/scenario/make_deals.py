#!/usr/bin/env python3
"""Makes the deal pushes of a scenario from its agreement-trade table.

    exsim/scenario/make_deals.py [scenario folder] [own participant]

Writes deals.txt (channel 2002, every deal of tables/curbtrades.txt once) and owndeals.txt
(channel 2004, the deals of the own participant, by default the first one of participants.txt)
in the record layouts the terminal's deal lists read. Accrued interest and yield come from the
firm-quote table, the settlement place from securities.txt, so that the pushes agree with the
tables and the initial data. Tables are GBK, the other files UTF-8.
"""
import os
import sys

folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "default")


def table(name):
    with open(os.path.join(folder, "tables", name), encoding="gb18030") as f:
        lines = [l.rstrip("\r\n") for l in f if l.strip()]
    cols = lines[0].split("~")
    return [dict(zip(cols, l.split("~"))) for l in lines[1:]]


def data_lines(name):
    with open(os.path.join(folder, name), encoding="utf-8") as f:
        return [l.rstrip("\r\n").split("~") for l in f if l.strip() and not l.startswith("#")]


own = sys.argv[2] if len(sys.argv) > 2 else data_lines("participants.txt")[0][0]
place = {s[0]: s[10] for s in data_lines("securities.txt")}
product = {s[0]: s[2] for s in data_lines("securities.txt")}
interest, rate = {}, {}
for q in table("firmquotes.txt"):
    interest.setdefault(q["BOND_ID"], q["INTEREST"])
    rate.setdefault(q["BOND_ID"], q["BUY_PROFITRATIO"] or q["SELL_PROFITRATIO"])
# deal type by the memo of the agreement-trade table (code table DEAL_TYPE)
kinds = {"": "1", "点击成交": "2", "意向成交": "3", "协议成交": "4"}

sides = {}
for r in table("curbtrades.txt"):
    sides.setdefault(r["NO_DEAL"], []).append(r)



def amount(code, net, vol):
    """The deal's amount in ten thousands of yuan: net price per 100 of face value times volume in
    thousands of face value / 1000 (funds: per unit, / 10000)."""
    return "%.4f" % (net * float(vol) * (0.0001 if product.get(code) in ("15", "24") else 0.001))


market, mine = [], []
for no, rows in sorted(sides.items(), key=lambda kv: (kv[1][0]["DEAL_DATE"], kv[1][0]["DEAL_TIME"], kv[0])):
    r = rows[0]
    code = r["BOND_ID"]
    net = float(r["DEAL_PRICE"])
    acc = float(interest.get(code, "0") or 0)
    common = dict(time=r["DEAL_TIME"].replace(":", ""), code=code, name=r["BOND_NAME"],
                  net="%.4f" % net, full="%.4f" % (net + acc), rate=rate.get(code, ""),
                  vol=r["DEAL_VOL"], money=amount(code, net, r["DEAL_VOL"]), no=no, acc="%.4f" % acc,
                  kind=kinds.get(r["MEMO"], "1"), place=place.get(code, "1"))
    market.append("{time}~{code}~{name}~{net}~{full}~{rate}~{vol}~{money}~{no}~100.0000~3.2500~"
                  "{acc}~{kind}~{place}".format(**common))
    for side in rows:
        if side["PARTICIPANT"] != own:
            continue
        peer = next((o["PARTICIPANT"] for o in rows if o is not side), "")
        mine.append("{time}~{code}~{dir}~{net}~{vol}~{name}~{peer}~{full}~{rate}~{acc}~{money}~"
                    "{kind}~{no}~{place}".format(dir=side["DIR"], peer=peer, **common))


def write(name, header, records):
    with open(os.path.join(folder, name), "w", encoding="utf-8", newline="\n") as f:
        f.write(header + "".join(r + "\n" for r in records))


write("deals.txt",
      "# channel 2002: market deals, made by exsim/scenario/make_deals.py from tables/curbtrades.txt\n"
      "# time (hhnnss)~code~short name~net price~full price~yield~volume~amount~deal number~\n"
      "# last close~last close yield~accrued interest~deal type (DEAL_TYPE)~settlement place (ABS_PLACE)\n",
      market)
write("owndeals.txt",
      "# channel 2004: own deals of participant %s (pushed to every session when scheduled), made by\n"
      "# exsim/scenario/make_deals.py from tables/curbtrades.txt\n"
      "# time (hhnnss)~code~direction (B bought)~net price~volume~short name~counterparty~full price~\n"
      "# yield~accrued interest~amount~deal type (DEAL_TYPE)~deal number~settlement place (ABS_PLACE)\n" % own,
      mine)
