#!/usr/bin/env python3
"""Balance report: the autopilot plays from a fresh save to all lines for each seed (side by
side, one process each); writes OUT.md (milestones, coins by source and sink, products, helpers,
breakdowns, upgrades) and OUT.png (coins and stage progress over game time) drawn by
balance-chart.
Usage: balance_report.py GAME BALANCE_CHART OUT_BASE [SEED...]"""
import json, os, subprocess, sys, tempfile

game, chart, out = sys.argv[1], sys.argv[2], sys.argv[3]
seeds = [int(s) for s in sys.argv[4:]] or [1, 7, 11]
root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
work = tempfile.mkdtemp(prefix="balance-report-")
LINES = ["bicycle", "motorcycle", "oldCar"]

runs = {}
for s in seeds:
    runs[s] = subprocess.Popen(
        [game, "--headless", "--autopilot", "--until", "all-lines", "--seconds", "7200", "--seed", str(s), "--summary",
         "--data-dir", f"{work}/data-{s}", "--assets-dir", f"{root}/assets", "--timeline", f"{work}/timeline-{s}.jsonl"],
        stdout=open(f"{work}/out-{s}", "w"), stderr=open(f"{work}/err-{s}", "w"))
status = {s: p.wait() for s, p in runs.items()}

def minutes(t):
    return f"{int(t // 60)}:{int(t % 60):02d}"

report = {}
for s in seeds:
    lines = open(f"{work}/out-{s}").read().splitlines()
    milestones = [l for l in lines if " at " in l and "game time" in l and not l.startswith("{")]
    summary = json.loads([l for l in lines if l.startswith("{")][-1]) if any(l.startswith("{") for l in lines) else {}
    tl = [json.loads(l) for l in open(f"{work}/timeline-{s}.jsonl")]
    earned = 0
    spent = {"lines (instalments and purchases)": 0, "upgrades": 0, "helpers": 0, "other": 0}
    upgrades_at = []
    broken_seconds = {l: 0 for l in LINES}
    for a, b in zip(tl, tl[1:]):
        d = b["coins"] - a["coins"]
        if d > 0:
            earned += d
        elif d < 0:
            if b.get("upgrades", 0) > a.get("upgrades", 0): sink = "upgrades"
            elif any(b["helpers"][l]["hires"] > a["helpers"][l]["hires"] for l in LINES): sink = "helpers"
            else: sink = "lines (instalments and purchases)"
            spent[sink] += -d
        for _ in range(b.get("upgrades", 0) - a.get("upgrades", 0)):
            upgrades_at.append(b["t"])
        for l in LINES:
            if b["lines"][l]["broken"] > 0: broken_seconds[l] += b["t"] - a["t"]
    report[s] = dict(status=status[s], milestones=milestones, summary=summary, tl=tl, earned=earned, spent=spent,
                     upgrades_at=upgrades_at, broken=broken_seconds)

md = ["# Balance report", "",
      f"The autopilot plays from a fresh save until all three lines are open (at most two game hours), "
      f"seeds {', '.join(map(str, seeds))}, with the designer data in `assets/` as shipped. "
      "Made by `make balance-report`; the picture is `balance-report.png`.", ""]
md += ["## Time to each milestone (game time, m:ss)", ""]
names = []
for s in seeds:
    for m in report[s]["milestones"]:
        n = m.split(" at ")[0]
        if n not in names: names.append(n)
md += ["| milestone | " + " | ".join(f"seed {s}" for s in seeds) + " |", "|---|" + "---|" * len(seeds)]
for n in names:
    row = []
    for s in seeds:
        hit = [m for m in report[s]["milestones"] if m.split(" at ")[0] == n]
        row.append(hit[0].split(" at ")[1].replace(" game time", "") if hit else "not reached")
    md.append(f"| {n} | " + " | ".join(row) + " |")
md.append("| exit status (0: goal reached) | " + " | ".join(str(report[s]["status"]) for s in seeds) + " |")
md += ["", "## Coins", "", "Earned: the rise of the coins held, sampled once a game second (money notes collected). "
       "Spent: each fall, put down to what changed in the same second.", "",
       "| | " + " | ".join(f"seed {s}" for s in seeds) + " |", "|---|" + "---|" * len(seeds)]
md.append("| earned from sales (notes collected) | " + " | ".join(str(report[s]["earned"]) for s in seeds) + " |")
for sink in report[seeds[0]]["spent"]:
    md.append(f"| spent on {sink} | " + " | ".join(str(report[s]["spent"][sink]) for s in seeds) + " |")
md.append("| held at the end | " + " | ".join(str(report[s]["summary"].get("coins", "?")) for s in seeds) + " |")
md += ["", "## Products built and sold per line", "",
       "| line | " + " | ".join(f"seed {s} built / sold" for s in seeds) + " |", "|---|" + "---|" * len(seeds)]
for l in LINES:
    md.append(f"| {l} | " + " | ".join(
        f"{report[s]['summary']['lines'][l]['built']} / {report[s]['summary']['lines'][l]['sold']}" if report[s]["summary"] else "?"
        for s in seeds) + " |")
md += ["", "## Helpers hired", "", "| line | " + " | ".join(f"seed {s}" for s in seeds) + " |", "|---|" + "---|" * len(seeds)]
for l in LINES:
    md.append(f"| {l} | " + " | ".join(str(report[s]["summary"]["helpers"][l]["hires"]) if report[s]["summary"] else "?" for s in seeds) + " |")
md += ["", "## Breakdowns and repair time", "", "Repairs made, and game seconds a line stood broken (sampled once a second).", "",
       "| line | " + " | ".join(f"seed {s} repairs / broken s" for s in seeds) + " |", "|---|" + "---|" * len(seeds)]
for l in LINES:
    md.append(f"| {l} | " + " | ".join(
        f"{report[s]['summary']['lines'][l]['repairs']} / {report[s]['broken'][l]:.0f}" if report[s]["summary"] else "?" for s in seeds) + " |")
md += ["", "## Upgrades bought and when", ""]
for s in seeds:
    at = report[s]["upgrades_at"]
    md.append(f"- seed {s}: {len(at)} upgrades" + (": " + ", ".join(minutes(t) for t in at) if at else ""))
md.append("")
with open(out + ".md", "w") as f:
    f.write("\n".join(md))

targets = {st["StageType"]: st["ProductCountNextStage"] for st in json.load(open(f"{root}/assets/Settings/StagesSettings.json"))["Stages"]}
with open(f"{work}/series.txt", "w") as f:
    for s in seeds:
        f.write(f"seed {s}\n")
        for p in report[s]["tl"]:
            # The current stage's index plus the share of its products made.
            cur = p.get("cur_stage", "bicycle")
            index = LINES.index(cur) if cur in LINES else 0
            share = min(1.0, p["stage_products"].get(cur, 0) / max(1, targets.get(cur, 1)))
            f.write(f"{p['t']} {p['coins']} {index + share}\n")
r = subprocess.run([chart, f"{work}/series.txt", out + ".png"])
print(f"wrote {out}.md and {out}.png")
sys.exit(0 if r.returncode == 0 and all(v == 0 for v in status.values()) else 1)
