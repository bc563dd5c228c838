// The pure parts of the ENiGMA½ module scripts/enigma/quibe.js, under Node: reading quibe's
// result file and the board's area codes, the action and area tags of a request, quibe's
// command line, the file-name pattern and the typed line. The parts that call ENiGMA½ are
// not defined here (no ENiGMA½ is built for the tests): the module leaves them out.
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

check("outside ENiGMA there is no menu module", () => {
  assert.strictEqual(quibe.getModule, undefined);
  assert.strictEqual(typeof quibe.moduleInfo.name, "string");
});

check("a hand-off's request, escapes and all", () => {
  const r = quibe.readResult(
      "FileGroup=2\r\nFileArea=0\r\nOptionFlags=10\r\nFunction=32\r\nData=+1 +8 \r\n" +
      "Areas=1 8\r\nCodes=retro a\\x5Cx41b\r\n");
  assert.strictEqual(r.handedOff, true);
  assert.strictEqual(r.func, 32);
  assert.strictEqual(r.data, "+1 +8 ");
  assert.deepStrictEqual(r.areas, [1, 8]);
  assert.deepStrictEqual(r.codes, ["retro", "a\\x41b"]);
  assert.strictEqual(quibe.readResult("FileGroup=1\nFileArea=3\n").handedOff, false);
});

check("each function's action over the tags the caller may read", () => {
  const settings = Object.assign({}, quibe.defaults);
  const available = ["retro", "uploads", "scene"];
  const cases = [
    ["Function=31\nCodes=retro secret - retro\n", "list", ["retro"]],
    ["Function=32\nCodes=*\nAreas=*\n", "download", ["retro", "uploads", "scene"]],
    ["Function=33\nCodes=\n", "upload", []],
    ["Function=35\nCodes=scene\n", "keyword", ["scene"]],
    ["Function=36\nCodes=uploads\n", "filename", ["uploads"]],
    ["Function=68\n", "edittags", []],
    ["Function=45\nCodes=retro\n", "unknown", ["retro"]],
  ];
  for (const [text, action, tags] of cases) {
    const request = quibe.action(quibe.readResult(text), settings, available);
    assert.strictEqual(request.action, action, text);
    assert.deepStrictEqual(request.tags, tags, text);
  }
  settings.list = "40";  // from the menu's config, as text
  assert.strictEqual(quibe.action(quibe.readResult("Function=40\n"), settings, []).action, "list");
});

check("an upload goes to the request's area, else the one chosen in quibe", () => {
  const settings = Object.assign({}, quibe.defaults);
  const available = ["retro", "uploads", "scene"];
  const codes = quibe.readAreaCodes("1=retro\n2=uploads\n3=scene\n");
  const writable = ["retro", "uploads"];
  const cases = [
    ["Function=33\nFileArea=2\nCodes=\n", "uploads"],
    ["Function=33\nFileArea=1\nCodes=\n", "retro"],
    ["Function=33\nFileArea=3\nCodes=\n", ""],          // he may not write there
    ["Function=33\nFileArea=9\nCodes=\n", ""],          // no such area
    ["Function=33\nFileArea=0\nCodes=\n", ""],          // none chosen: ENiGMA asks
    ["Function=33\nFileArea=1\nCodes=scene uploads\n", "uploads"],  // the request's first
    ["Function=33\nFileArea=2\nCodes=*\nAreas=*\n", ""],
  ];
  for (const [text, tag] of cases) {
    const request = quibe.action(quibe.readResult(text), settings, available, codes);
    assert.strictEqual(quibe.uploadTag(request, writable), tag, text);
  }
  // A list keeps to its request's areas, whichever area was chosen.
  const list = quibe.action(quibe.readResult("Function=31\nFileArea=2\nCodes=\n"), settings,
                            available, codes);
  assert.deepStrictEqual(list.tags, []);
});

check("an uploaded file's description", () => {
  const cases = [  // found, typed, made from the name; the description, whether found
    ["From the DIZ\r\n", "typed", "From Name", "From the DIZ", true],
    ["", "  typed  ", "From Name", "typed", false],
    ["  ", "", "From Name", "From Name", false],
    [undefined, null, "From Name", "From Name", false],
    ["From Name", "typed", "From Name", "typed", false],  // ENiGMA's own, made from the name
  ];
  for (const [found, typed, fromName, want, wasFound] of cases) {
    assert.strictEqual(quibe.uploadDescription(found, typed, fromName), want);
    assert.strictEqual(quibe.uploadFound(found, fromName), wasFound);
  }
});

check("the next group, and only transfers settle the line", () => {
  assert.strictEqual(quibe.nextGroup(0, { fileGroup: 3 }), 3);
  assert.strictEqual(quibe.nextGroup(3, { fileGroup: 0 }), 3);
  assert.deepStrictEqual(["list", "keyword", "filename", "download", "upload", "edittags",
                          "unknown", undefined].map(quibe.settles),
                         [false, false, false, true, true, true, false, false]);
});

check("quibe's command line", () => {
  const settings = Object.assign({}, quibe.defaults, {
    board: "/bbs/quibe", config: "/bbs/quibe/host.ini", args: ["--max-minutes", "60"] });
  assert.deepStrictEqual(
      quibe.arguments(settings, "/bbs/drop/node1/door32.sys", "/bbs/drop/node1/quibe.res", 2,
                      true),
      ["--dropfile", "/bbs/drop/node1/door32.sys", "--node", "auto",
       "--result", "/bbs/drop/node1/quibe.res",
       "--handoff", "31,32,33,35,36,68", "--charset", "cp437", "--settle-line",
       "--config", "/bbs/quibe/host.ini", "--system-dir", "/bbs/quibe", "--max-minutes", "60",
       "--", "-a", "-n", "2"]);
  const plain = quibe.arguments(Object.assign({}, quibe.defaults, { encoding: "utf8" }),
                                "d", "r", 0, false);
  assert.deepStrictEqual(plain, ["--dropfile", "d", "--node", "auto", "--result", "r", "--handoff",
                                 "31,32,33,35,36,68", "--charset", "utf8"]);
});

check("a file-name pattern", () => {
  const cases = [
    ["*.zip", ["DOOM.ZIP", "a.zip"], ["DOOM.ZIP.TXT", "zip"]],
    ["doom?.*", ["DOOM2.ZIP", "doom1.txt"], ["DOOM.ZIP", "DOOM12.ZIP"]],
    ["doom", ["DOOM.ZIP", "xdoomx"], ["DOM.ZIP"]],
    ["a+b(c).[x]", ["A+B(C).[X]"], ["AAB(C).X"]],
    ["  ", [], ["anything"]],
  ];
  for (const [pattern, matching, other] of cases) {
    const test = quibe.nameTest(pattern);
    for (const name of matching) assert.ok(test(name), pattern + " " + name);
    for (const name of other) assert.ok(!test(name), pattern + " not " + name);
  }
});

check("a typed line", () => {
  let state = { line: "" };
  const typed = [];
  for (const [ch, key] of [["a", "a"], ["b", "b"], [undefined, "backspace"], ["c", "c"],
                           ["\x01", "ctrl + a"], ["d", "d"], ["e", "e"]]) {
    state = quibe.lineKey(state.line, ch, key, 3);
    typed.push(state.echo);
  }
  assert.strictEqual(state.line, "acd");  // the fourth character does not fit
  assert.deepStrictEqual(typed, ["a", "b", "\b \b", "c", "", "d", ""]);
  assert.deepStrictEqual(quibe.lineKey("acd", "\r", "return", 3),
                         { line: "acd", echo: "", done: true });
  assert.strictEqual(quibe.lineKey("acd", undefined, "escape", 3).cancelled, true);
});

if (failures > 0) {
  console.error(failures + " failed");
  process.exit(1);
}
console.log("all passed");
