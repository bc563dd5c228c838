"""The one table of bench/run: every figure beside its reference, as a ratio, and its
target where there is one."""

from measurements import growth_exponent

UNIT_SECONDS = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}
KEYS = ["move", "move at page edge", "page change", "tag", "redraw"]
KEY_LABELS = {"move": "move (Down)", "move at page edge": "move at the page's edge",
              "page change": "page change (Right; dialog PgDn)", "tag": "tag (Space)",
              "redraw": "redraw (R; dialog ^L)"}


def micro_results(report):
    """Google Benchmark's JSON as name -> {"time": seconds an iteration, counters...}; the
    median of the repetitions where there are several."""
    results = {}
    for bench in report["benchmarks"]:
        aggregate = bench.get("run_type") == "aggregate"
        if aggregate and bench.get("aggregate_name") != "median":
            continue
        name = bench.get("run_name", bench["name"]) if aggregate else bench["name"]
        if not aggregate and name in results:
            continue
        entry = {k: v for k, v in bench.items() if isinstance(v, (int, float))}
        entry["time"] = bench["real_time"] * UNIT_SECONDS[bench["time_unit"]]
        results[name] = entry
    return results


def ms(seconds):
    return "—" if seconds is None else f"{seconds * 1e3:.2f} ms"


def us(seconds):
    return f"{seconds * 1e6:.1f} µs"


def mib(count):
    return f"{count / 1048576:.2f} MiB"


def ratio(value, reference):
    return "—" if not reference or value is None else f"{value / reference:.2f}"


def met(flag):
    return "yes" if flag else "NO"


class Table:
    HEAD = ("Measure", "Quibe", "Reference", "Ratio", "Target", "Met")

    def __init__(self):
        self.rows = []

    def section(self, title):
        self.rows.append((title,))

    def row(self, measure, value, reference="—", rate="—", target="—", ok="—"):
        self.rows.append((measure, value, reference, rate, target, ok))

    def render(self):
        widths = [len(h) for h in self.HEAD]
        for row in self.rows:
            if len(row) > 1:
                widths = [max(w, len(c)) for w, c in zip(widths, row)]
        line = lambda cells: "| " + " | ".join(c.ljust(w) for c, w in zip(cells, widths)) + " |"
        out = [line(self.HEAD), "|" + "|".join("-" * (w + 2) for w in widths) + "|"]
        for row in self.rows:
            out.append(line(row) if len(row) > 1 else line((f"**{row[0]}**",) + ("",) * 5))
        return "\n".join(out)

    @classmethod
    def of(cls, micro, program):
        table = cls()
        table.add_module(micro)
        if program is None:
            table.section("The real program did not start: its rows are left out")
        else:
            table.add_startup(program)
            table.add_memory(program)
            table.add_bytes(program, micro)
            table.add_latency(program)
            table.add_idle(program)
            table.add_scale(program, micro)
            table.add_library(dict(program["library"], huge=program.get("huge_area")), micro)
            table.add_transfers(program["transfers"])
            if "line_latency" in program:
                table.add_line_latency(program["line_latency"])
        return table

    def add_module(self, micro):
        self.section("The module alone, through the scripted host (32,767 areas, 255 groups)")
        raw = micro["ReadFilesRaw/areas:32767"]["time"]
        areas = micro["LoadAreaList/areas:32767"]["time"]
        groups = micro["LoadGroupList"]["time"]
        self.row("load both lists", ms(areas + groups), f"fread of both files {ms(raw)}",
                 ratio(areas + groups, raw))
        for name, label in (("StartUpGroupList", "main function to first screen, group list"),
                            ("StartUpAreaList", "the same with option a"),
                            ("StartUpAllAreas", "the same, then I (all areas)")):
            t = micro[f"{name}/areas:32767"]["time"]
            self.row(label, ms(t), f"fread {ms(raw)}", ratio(t, raw))
        self.row("sparse page, DrawPage alone", us(micro["DrawSparsePage"]["time"]))
        for key, label in (("PressDown", "move"), ("PressRight", "page change"),
                           ("PressSpace", "tag"), ("PressRedraw", "redraw")):
            self.row(f"module time per key: {label}", us(micro[key]["per_key"]))

    def add_startup(self, p):
        self.section("Start-up to the first screen under a pty (32,767 areas, 255 groups; median, best)")
        cat, cat_best = p["cat"], p["cat_best"]
        ref = f"cat of both files {ms(cat)}, {ms(cat_best)}"
        for key, label in (("startup", "group list first"), ("startup_a", "option a (areas first)")):
            self.row(label, f"{ms(p[key])}, {ms(p[key + '_best'])}", ref,
                     f"{ratio(p[key], cat)}, {ratio(p[key + '_best'], cat_best)}", "≤ 3",
                     met(p[key] <= 3 * cat))
        total = p["startup"] + p["key_i"]
        self.row("group list, then I (all areas)", ms(total), ref, ratio(total, cat), "≤ 3",
                 met(total <= 3 * cat))
        self.row("  of which the I key", ms(p["key_i"]))
        self.row("empty board (fixed cost)", ms(p["startup_empty"]), ref,
                 ratio(p["startup_empty"], cat))

    def add_memory(self, p):
        mem = p["memory"]
        self.section(f"Memory, {mem['entries']:,} entries")
        lists = mem["peak_rss"] - mem["empty_rss"]
        self.row("peak RSS", mib(mem["peak_rss"]),
                 f"empty {mib(mem['empty_rss'])} + entries {mib(mem['entry_bytes'])}",
                 ratio(lists, mem["entry_bytes"]), "≤ 2 (over empty)",
                 met(lists <= 2 * mem["entry_bytes"]))

    def add_bytes(self, p, micro):
        self.section("Bytes written per key, 45 rows (least: characters, needed cursor moves, shortest colour changes)")
        dialog = p.get("dialog_bytes")
        module = {"move": "PressDown", "move at page edge": "PressDownAtPageEdge",
                  "page change": "PressRight", "tag": "PressSpace", "redraw": "PressRedraw"}
        for key in ["first screen"] + KEYS:
            label = KEY_LABELS.get(key, key)
            peer = dialog[key]["total"] if dialog else None
            peer_text = f"dialog {peer} B" if peer else "—"
            if key in module:
                self.row(f"{label}: module's own bytes", f"{int(micro[module[key]]['bytes'])} B")
            for cs in ("utf8", "cp437"):
                counts = p["bytes"][cs][key]
                in_force = counts["colour_in_force"]
                if key.startswith("move"):
                    target, ok = f"0 B in force (least {counts['minimum']} B)", met(in_force == 0)
                else:
                    target, ok = f"least {counts['minimum']} B", f"{in_force} B in force"
                self.row(f"{label}: {cs}", f"{counts['total']} B", peer_text,
                         ratio(counts["total"], peer), target, ok)

    def add_latency(self, p):
        self.section("Key latency under a pty (key written to last byte read back)")
        move, floor = p["latency_move"], p["floor"]
        peer = p.get("dialog_latency")
        self.row(f"move, median of {move['count']}", ms(move["median"]),
                 f"dialog {ms(peer['median'])}" if peer else "—",
                 ratio(move["median"], peer["median"] if peer else None), "< 1 ms",
                 met(move["median"] < 1e-3))
        self.row("move, 99th percentile", ms(move["p99"]),
                 f"dialog {ms(peer['p99'])}" if peer else "—",
                 ratio(move["p99"], peer["p99"] if peer else None))
        self.row("harness alone (raw cat echo), median", ms(floor["median"]))
        self.row("page change, all areas, median", ms(p["latency_page"]["median"]))
        self.row("page change, sparse group, median", ms(p["latency_sparse"]["median"]))
        esc = p["escape"]
        self.row("lone Escape, delay", ms(esc["median"]), f"9 ticks {ms(esc['design'])}",
                 ratio(esc["median"], esc["design"]), "≈ 9 ticks (+1)",
                 met(esc["median"] <= esc["design"] + m_tick()))
        if "dialog_escape" in p:
            self.row("  dialog's lone Escape", ms(p["dialog_escape"]))

    def add_idle(self, p):
        idle = p["idle"]
        q, d = idle["quibe"], idle.get("dialog")
        self.section(f"Idle, {q['seconds']:.0f} s waiting for a key")
        self.row("CPU, share of one core", f"{q['cpu_share'] * 100:.4f} %",
                 f"dialog {d['cpu_share'] * 100:.4f} %" if d else "—", "—", "< 0.1 %",
                 met(q["cpu_share"] < 1e-3))
        self.row("wake-ups per second", f"{q['wakeups_per_second']:.1f}",
                 f"dialog {d['wakeups_per_second']:.1f}" if d else "—", "—", "≤ 1",
                 met(q["wakeups_per_second"] <= 1))
        loop = idle.get("poll loop")
        if loop:
            self.row("  a bare loop waking once a tick", f"{loop['cpu_share'] * 100:.4f} %",
                     f"{loop['wakeups_per_second']:.1f} wake-ups/s",
                     ratio(q["cpu_share"], loop["cpu_share"]))

    def add_scale(self, p, micro):
        self.section("Scale, 1,000 to 32,767 areas (255 groups; the sparse group's 40 areas spread)")
        rows = p["scale"]
        sizes = [r["areas"] for r in rows]
        for r in rows:
            module = micro[f"StartUpGroupList/areas:{r['areas']}"]["time"]
            self.row(f"start-up, {r['areas']:,} areas", f"{ms(r['startup'])}, {ms(r['startup_best'])}",
                     f"cat {ms(r['cat'])}, {ms(r['cat_best'])}",
                     f"{ratio(r['startup'], r['cat'])}, {ratio(r['startup_best'], r['cat_best'])}",
                     f"module alone {ms(module)}")
        for r in rows:
            page = micro[f"PageChange/areas:{r['areas']}/sparse:1"]
            self.row(f"sparse page change, {r['areas']:,} areas", ms(r["sparse_page"]),
                     f"module {us(page['per_key'])}", "—",
                     f"{page['steps_per_key']:,.0f} steps of {page['per_step'] * 1e9:.1f} ns")
        module_k = growth_exponent(
            sizes, [micro[f"StartUpGroupList/areas:{n}"]["time"] for n in sizes])
        self.row("start-up growth exponent (module)", f"{module_k:.2f}", "1 = linear", "—",
                 "≤ 1.1", met(module_k <= 1.1))
        pages = [micro[f"PageChange/areas:{n}/sparse:1"] for n in sizes]
        steps_k = growth_exponent(sizes, [pg["steps_per_key"] for pg in pages])
        time_k = growth_exponent(sizes, [pg["per_key"] for pg in pages])
        self.row("sparse page change growth exponent: steps", f"{steps_k:.2f}", "1 = linear", "—",
                 "≤ 1.1", met(steps_k <= 1.1))
        self.row("sparse page change growth exponent: time", f"{time_k:.2f}", "1 = linear", "—",
                 "≤ 1.1", met(time_k <= 1.1))

    def add_library(self, p, micro):
        self.section("File library: 10,000 files in one area; 1,000 areas of 100 files (median)")
        self.row("Enter to the first page, 10,000 files", ms(p["first_page"]),
                 f"cat of its FILES.BBS {ms(p['cat_big'])}", ratio(p["first_page"], p["cat_big"]))
        self.row("  its title's count of new files", ms(p["title"]),
                 f"cat of its FILES.BBS {ms(p['cat_big'])}", ratio(p["title"], p["cat_big"]))
        self.row("  of which the host's work (scan, read, join, 20 rows)",
                 ms(micro["FirstPageOfBigArea"]["time"]),
                 f"fread {ms(micro['ReadBigListingRaw']['time'])}")
        self.row("page change in it", ms(p["page"]), "—", "—",
                 f"host's rows {us(micro['PageOfBigArea']['time'])}, no reread")
        if p.get("huge"):
            h = p["huge"]
            floor = h["cat"] + h["ls"]
            self.row("Enter to the first page, 100,000 files", ms(h["first_page"]),
                     f"cat of its FILES.BBS + ls -f {ms(floor)}", ratio(h["first_page"], floor),
                     "≤ 2", met(h["first_page"] <= 2 * floor))
            self.row("  its title's count of new files (a stat a file)", ms(h["title"]),
                     f"cat + ls -f {ms(floor)}", ratio(h["title"], floor))
            memory = h["memory_kib"] * 1024
            self.row("  peak memory it adds", f"{memory / 1e6:.1f} MB",
                     f"its FILES.BBS {h['listing_bytes'] / 1e6:.1f} MB",
                     ratio(memory, h["listing_bytes"]), "≤ 2", met(memory <= 2 * h["listing_bytes"]))
        self.row("keyword search, 1,000 areas of 100", ms(p["search"]),
                 f"cat of the 1,000 listings {ms(p['cat_small'])}", ratio(p["search"], p["cat_small"]))
        self.row("  beside grep -i of the same words", ms(p["search"]),
                 f"grep -i {ms(p['grep_small'])}", ratio(p["search"], p["grep_small"]), "≤ 3",
                 met(p["search"] <= 3 * p["grep_small"]))
        floor = p["grep_small"] + p["ls_small"]
        self.row("  beside grep -i and ls -f of the 1,000 folders", ms(p["search"]),
                 f"grep -i + ls -f {ms(floor)}", ratio(p["search"], floor))
        self.row("  of which the host's work (scan, read, join, match)",
                 ms(micro["KeywordSearchThousandAreas"]["time"]),
                 f"fread {ms(micro['ReadThousandListingsRaw']['time'])}")
        if "new_scan" in p:
            self.row("new-files scan, 1,001 areas (a tenth new)", ms(p["new_scan"]),
                     f"find -newer {ms(p['find_new'])}", ratio(p["new_scan"], p["find_new"]))


    def add_transfers(self, p):
        self.section(f"ZMODEM download of {p['bytes'] // (1024 * 1024)} MiB: sz to the caller's rz "
                     "(median, first header to the whole file; speed: the median of each pair's)")
        for kind, name in (("pty", "on a pseudo-terminal"), ("socket", "on a DOOR32.SYS socket"),
                           ("telnet", "on a telnet socket")):
            speed = p[kind].get("speed", p[kind]["direct"] / p[kind]["quibe"])
            self.row(f"through quibe, {name}", ms(p[kind]["quibe"]),
                     f"sz to rz direct {ms(p[kind]['direct'])}",
                     ratio(p[kind]["quibe"], p[kind]["direct"]), "speed ≥ 0.95 of direct",
                     f"{speed:.2f} " + met(speed >= 0.95))
            if "cpu_share" in p[kind]:
                share = p[kind]["cpu_share"]
                # On a loopback socket the sender's CPU also carries the receiving side's
                # network stack; the target is the terminal's.
                target, ok = ("< 25 %", met(share < 0.25)) if kind == "pty" else ("—", "—")
                self.row("  quibe's own CPU, share of the transfer's time", f"{share * 100:.1f} %",
                         "—", "—", target, ok)


    def add_line_latency(self, p):
        self.section("Page change on a TCP socket (stdio, --telnet) beside a pty, key to last byte "
                     f"({p['pty']['count']} keys, Right and Left, 32,767 areas)")
        pty, tcp = p["pty"], p["tcp"]
        self.row("pty, median and p99", f"{ms(pty['median'])}, {ms(pty['p99'])}")
        self.row("TCP socket, median and p99", f"{ms(tcp['median'])}, {ms(tcp['p99'])}",
                 f"pty {ms(pty['median'])}, {ms(pty['p99'])}",
                 f"{ratio(tcp['median'], pty['median'])}, {ratio(tcp['p99'], pty['p99'])}",
                 "p99 within 2 ms of the pty's", met(tcp["p99"] <= pty["p99"] + 0.002))


def m_tick():
    return 65536 / 1193182
