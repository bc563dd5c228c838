// The pure parts of the Synchronet module scripts/synchronet/quibe.js, under Node: reading
// quibe's result file, mapping its areas to Synchronet's directory codes, and what it hands
// quibe (drop file, flags, command line). The parts that call Synchronet itself are not run
// here: no Synchronet is built for the tests.
"use strict";

const assert = require("assert");
const quibe = require(process.argv[2]);

let failures = 0;
function check(name, body) {
  try {
    body();
  } catch (e) {
    failures++;
    console.error("FAILED " + name + ": " + e.message);
  }
}

check("a chooser's result has no request", () => {
  const r = quibe.readResult("FileGroup=2\nFileArea=17\nOptionFlags=10\n");
  assert.strictEqual(r.handedOff, false);
  assert.strictEqual(r.fileGroup, 2);
  assert.strictEqual(r.fileArea, 17);
  assert.strictEqual(r.optionFlags, 10);
});

check("a handed-off download names its areas and codes", () => {
  const r = quibe.readResult(
      "FileGroup=2\nFileArea=0\nOptionFlags=10\nFunction=32\nData=+1 +8 \nAreas=1 8\n" +
      "Codes=main_uploads -\n");
  assert.strictEqual(r.handedOff, true);
  assert.strictEqual(r.func, 32);
  assert.strictEqual(r.data, "+1 +8 ");  // the final blank kept
  assert.deepStrictEqual(r.areas, [1, 8]);
  assert.deepStrictEqual(r.codes, ["main_uploads", "-"]);
  assert.deepStrictEqual(quibe.requestCodes(r), ["main_uploads"]);
  assert.strictEqual(r.all, false);
});

check("every area, with CR LF lines and a data text holding '='", () => {
  const r = quibe.readResult(
      "FileGroup=0\r\nFileArea=0\r\nOptionFlags=10\r\nFunction=35\r\nData=/K x=y *\r\n" +
      "Areas=*\r\nCodes=*\r\n");
  assert.strictEqual(r.all, true);
  assert.strictEqual(r.data, "/K x=y *");
  assert.deepStrictEqual(r.codes, []);
});

check("escaped bytes of a value come back, a DOS path as written", () => {
  const r = quibe.readResult(
      "FileGroup=2\nFileArea=5\nOptionFlags=10\nFunction=31\n" +
      "Data=x\\x0DFunction=33 C:\\FILES\\x5Cx41\\\\x0A 5\nAreas=5\nCodes=a\\x5Cx41b\n");
  assert.strictEqual(r.func, 31);
  assert.strictEqual(r.data, "x\rFunction=33 C:\\FILES\\x41\\\n 5");
  assert.deepStrictEqual(r.codes, ["a\\x41b"]);
});

check("an upload names no area", () => {
  const r = quibe.readResult("FileGroup=1\nFileArea=3\nOptionFlags=10\nFunction=33\nData=\n" +
                             "Areas=\nCodes=\n");
  assert.strictEqual(r.handedOff, true);
  assert.deepStrictEqual(r.areas, []);
  assert.deepStrictEqual(r.codes, []);
});

check("the area-code map", () => {
  const codes = quibe.readAreaCodes("; remark\n1=main_uploads\r\n 3 = games \n3=again\nx=y\n");
  assert.deepStrictEqual(codes, { 1: "main_uploads", 3: "games" });
});

check("each function's action, the settings' numbers counting", () => {
  const settings = Object.assign({}, quibe.defaults);
  const cases = [[31, "list"], [32, "download"], [33, "upload"], [35, "keyword"],
                 [36, "filename"], [68, "edittags"], [45, "unknown"]];
  for (const [func, action] of cases) {
    const r = quibe.readResult("Function=" + func + "\nAreas=4\nCodes=games\n");
    assert.strictEqual(quibe.action(r, settings, null).action, action, "function " + func);
  }
  settings.list = "40";  // from modopts.ini, as text
  const moved = quibe.readResult("Function=40\nAreas=4\nCodes=games\n");
  assert.deepStrictEqual(quibe.action(moved, settings, null),
                         { action: "list", all: false, codes: ["games"] });
});

check("an upload goes to the chosen area's directory when the request names none", () => {
  const r = quibe.readResult("FileArea=3\nFunction=33\nData=\nAreas=\nCodes=\n");
  assert.deepStrictEqual(quibe.action(r, quibe.defaults, { 3: "main_uploads" }).codes,
                         ["main_uploads"]);
  assert.deepStrictEqual(quibe.action(r, quibe.defaults, null).codes, []);
});

check("an upload request as quibe hands it off names the area under the bar", () => {
  // What quibe writes for Transfer, Upload with the bar on area 16 (the hand-off test runs it).
  const r = quibe.readResult("FileGroup=2\nFileArea=16\nOptionFlags=10\nFunction=33\nData=\n" +
                             "Areas=16\nCodes=qt_up\n");
  assert.deepStrictEqual(quibe.action(r, quibe.defaults, null),
                         { action: "upload", all: false, codes: ["qt_up"] });
});

check("each file is queued with its own directory, and a name taken is refused", () => {
  const files = [{ name: "DUPNAME.BIN", dir: "qt_docs" }, { name: "MANUAL.PDF", dir: "qt_docs" },
                 { name: "DUPNAME.BIN", dir: "qt_bin" }, { name: "TOOL.ZIP", dir: "qt_bin" }];
  const cases = [
    // [queue now, room, queued, refused as name:dir:reason:holder]
    [{}, 100, ["DUPNAME.BIN:qt_docs", "MANUAL.PDF:qt_docs", "TOOL.ZIP:qt_bin"],
     ["DUPNAME.BIN:qt_bin:name:qt_docs"]],
    // The queue holds the name from another directory, in another case.
    [{ "dupname.bin": "qt_bin" }, 100, ["MANUAL.PDF:qt_docs", "TOOL.ZIP:qt_bin"],
     ["DUPNAME.BIN:qt_docs:name:qt_bin"]],
    // The very file is queued already: left as it is, and no refusal.
    [{ "manual.pdf": "qt_docs" }, 100, ["DUPNAME.BIN:qt_docs", "TOOL.ZIP:qt_bin"],
     ["DUPNAME.BIN:qt_bin:name:qt_docs"]],
    // Room for two more.
    [{}, 2, ["DUPNAME.BIN:qt_docs", "MANUAL.PDF:qt_docs"],
     ["DUPNAME.BIN:qt_bin:name:qt_docs", "TOOL.ZIP:qt_bin:full:"]],
  ];
  for (const [queued, room, added, refused] of cases) {
    const label = JSON.stringify(queued) + " room " + room;
    const plan = quibe.queuePlan(queued, files, room);
    assert.strictEqual(JSON.stringify(queued), label.split(" room ")[0]);  // left as it was
    assert.deepStrictEqual(plan.add.map((f) => f.name + ":" + f.dir), added, label);
    assert.deepStrictEqual(plan.refused.map((f) => [f.name, f.dir, f.reason, f.holder].join(":")),
                           refused, label);
  }
});

check("what the caller reads of a file not queued", () => {
  const names = { qt_docs: "Documents", qt_bin: "Binaries" };
  const dirName = (code) => names[code];
  assert.strictEqual(
      quibe.refusalText({ name: "DUPNAME.BIN", dir: "qt_bin", reason: "name", holder: "qt_docs" },
                        dirName),
      "DUPNAME.BIN (Binaries) was not queued: the batch holds the file of that name from " +
      "Documents.");
  assert.strictEqual(
      quibe.refusalText({ name: "TOOL.ZIP", dir: "qt_bin", reason: "full", holder: "" }, dirName),
      "TOOL.ZIP (Binaries) was not queued: the batch is full.");
});

check("a search's listing mode: a scan of every directory must ask for the file name pattern", () => {
  // The values of exec/load/sbbsdefs.js.
  const modes = { FL_NONE: 0, FL_NO_HDR: 1 << 2, FL_FINDDESC: 1 << 3 };
  const cases = [["Function=35\nAreas=4\nCodes=games\n", modes.FL_FINDDESC],
                 ["Function=35\nAreas=*\nCodes=*\n", modes.FL_FINDDESC],
                 ["Function=36\nAreas=4\nCodes=games\n", modes.FL_NONE],
                 ["Function=36\nAreas=*\nCodes=*\n", modes.FL_NO_HDR]];
  for (const [text, mode] of cases) {
    const request = quibe.action(quibe.readResult(text), quibe.defaults, null);
    assert.strictEqual(quibe.searchMode(request, modes), mode, JSON.stringify(text));
  }
});

check("the next run's group: the one chosen, else the one started in", () => {
  const chosen = quibe.readResult("FileGroup=2\nFileArea=0\nOptionFlags=10\nFunction=31\n");
  assert.strictEqual(quibe.nextGroup(0, chosen), 2);
  // A run started with -a -n 2 chooses no group: its result says 0.
  const within = quibe.readResult("FileGroup=0\nFileArea=5\nOptionFlags=10\nFunction=31\n");
  assert.strictEqual(quibe.nextGroup(2, within), 2);
  assert.strictEqual(quibe.nextGroup(0, within), 0);  // never in a group: the group list
});

check("flags, drop file and command line", () => {
  assert.strictEqual(quibe.flagLetters(0), "");
  assert.strictEqual(quibe.flagLetters((1 << 0) | (1 << 2) | (1 << 25)), "ACZ");
  const door32 = quibe.door32({ bbs: "Vertrauen", number: 7, name: "Jane Doe", alias: "Jane",
                                level: 50, minutes: 42, node: 3 });
  assert.strictEqual(door32, "0\r\n0\r\n0\r\nVertrauen\r\n7\r\nJane Doe\r\nJane\r\n50\r\n42\r\n1\r\n3\r\n");
  const first = quibe.commandLine(quibe.defaults, "", 0);
  assert.strictEqual(first, "quibe --config ../ctrl/quibe.ini --dropfile quibe.d32 " +
                            "--result quibe.res");
  const again = quibe.commandLine(quibe.defaults, "AX", 12);
  assert.strictEqual(again, first + " --flags AX -- -a -n 12");
  assert.ok(again.length <= 100, "as short as a configured command line must be");
  assert.strictEqual(quibe.handedOff, 10);
});

if (failures > 0) process.exit(1);
console.log("synchronet script: all checks passed");
