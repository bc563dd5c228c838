// quibe.js: Quibe as the lightbar file-area browser in front of ENiGMA½'s own file base.
//
// The caller browses the file areas in Quibe; each request Quibe hands back (list, search,
// download, upload, edit the queue) is carried out here with ENiGMA½'s own file list, file
// base, download queue, upload and transfer protocols, and then Quibe runs again in the same
// group, until he leaves it with Escape. ENiGMA½'s transfers own the connection, so files
// arrive whole for every character set, which a door's output through ENiGMA½ does not.
//
// Install: copy this file and quibe_upload.js to ENiGMA½'s mods/quibe/, build the board with
// quibe-catalog import enigma, and add a menu of module @userModule:quibe whose config gives
// at least program and board (settings as in QuibeDefaults below; the README shows one). The
// menus it goes to are those of ENiGMA½'s own file base menus (fileBaseListEntries and the
// others); another theme's names can be given in the settings.

"use strict";

const QuibeUpload = require("./quibe_upload.js");

const QuibeDefaults = {
  program: "quibe", // the quibe program (on the PATH, or its full path)
  config: "", // its host configuration, if any (IdleTimeout, MaxMinutes, ...)
  board: "", // the board's folder: its SystemDir, and AREACODE.TXT
  encoding: "cp437", // what quibe writes (its --charset): cp437 or utf8
  args: [], // more options for quibe, before "--"
  list: 31,
  download: 32,
  upload: 33,
  keyword: 35,
  filename: 36,
  edittags: 68,
  listMenu: "fileBaseListEntries",
  downloadMenu: "fileBaseDownloadManager",
  uploadMenu: "fileBaseUploadFiles",
  edittagsMenu: "fileBaseDownloadManager",
  protocolMenu: "fileTransferProtocolSelection",
};

// The result file's name in the caller's drop file folder.
const QuibeResultName = "quibe.res";

// A value of the result file as quibe wrote it: "\x" and two hex digits stand for that byte
// (a control byte, or a backslash that would read as such an escape), every other byte for
// itself. The Synchronet module reads the same file the same way.
function quibeResultValue(text) {
  return String(text).replace(/\\x([0-9A-Fa-f]{2})/g, (escape, hex) =>
    String.fromCharCode(parseInt(hex, 16)));
}

function quibeWords(text) {
  return String(text).split(" ").filter(w => w.length > 0);
}

// The fields of quibe's result file: FileGroup, FileArea, OptionFlags, and after a hand-off
// Function, Data, Areas and Codes. Areas and Codes become lists; "*" makes all true.
function quibeReadResult(text) {
  const result = { fileGroup: 0, fileArea: 0, optionFlags: 0, handedOff: false, func: 0,
                   data: "", areas: [], codes: [], all: false };
  for (const raw of String(text).split("\n")) {
    const line = raw.replace(/\r$/, "");
    const equals = line.indexOf("=");
    if (equals < 1) continue;
    const key = line.substring(0, equals);
    const value = quibeResultValue(line.substring(equals + 1));
    switch (key) {
      case "FileGroup": result.fileGroup = parseInt(value, 10) || 0; break;
      case "FileArea": result.fileArea = parseInt(value, 10) || 0; break;
      case "OptionFlags": result.optionFlags = parseInt(value, 10) || 0; break;
      case "Function": result.func = parseInt(value, 10) || 0; result.handedOff = true; break;
      case "Data": result.data = value; break;
      case "Areas":
        if (value === "*") result.all = true;
        else result.areas = quibeWords(value).map(w => parseInt(w, 10));
        break;
      case "Codes":
        if (value === "*") result.all = true;
        else result.codes = quibeWords(value);
        break;
    }
  }
  return result;
}

// AREACODE.TXT: "N=CODE" lines, ";" remarks; an imported ENiGMA½ board's codes are its area
// tags.
function quibeReadAreaCodes(text) {
  const codes = {};
  for (const raw of String(text).split("\n")) {
    const match = /^\s*(\d+)\s*=\s*(\S+)\s*$/.exec(raw.replace(/\r$/, ""));
    if (match && !(match[1] in codes)) codes[match[1]] = match[2];
  }
  return codes;
}

// What the request asks of ENiGMA½: an action and the area tags it acts on, only those the
// caller may see (available: the tags ENiGMA½ lets him read), every one of them for "*".
//   list       the areas' file list
//   keyword    the areas' files whose names or descriptions hold a text the caller types
//   filename   the areas' files whose names match a pattern the caller types
//   download   the areas' files in the download queue, and its manager to send them
//   upload     an upload into the request's area, or the one chosen in quibe (areaCodes,
//              AREACODE.TXT's numbers to tags, finds it)
//   edittags   the download queue's manager
//   unknown    a function this module does not know: nothing is done
function quibeAction(result, settings, available, areaCodes) {
  let action = "unknown";
  for (const name of ["list", "download", "upload", "keyword", "filename", "edittags"]) {
    if (Number(settings[name]) === result.func) action = name;
  }
  const codes = result.codes.slice();
  if (action === "upload" && !result.all && codes.length === 0 && areaCodes &&
      areaCodes[result.fileArea]) {
    codes.push(areaCodes[result.fileArea]);
  }
  const tags = result.all ? available.slice()
                          : codes.filter(code => code !== "-" && available.includes(code));
  return { action: action, all: result.all, tags: [...new Set(tags)] };
}

// The group to run quibe in next: the one the caller chose in this run, else (a run started
// in a group chooses none, and reports 0) the one it was started in.
function quibeNextGroup(previous, result) {
  return result.fileGroup > 0 ? result.fileGroup : previous;
}

// The menu functions handed back, as --handoff takes them.
function quibeHandOffList(settings) {
  return ["list", "download", "upload", "keyword", "filename", "edittags"]
    .map(name => Number(settings[name])).filter(n => n > 0).join(",");
}

// quibe's words after the program: the drop file, the result file, the functions handed
// back, the board and the character set, and after a transfer --settle-line; group 0 starts
// at the group list. quibe takes a free node of its own: ENiGMA gives a node to its next
// caller while the quibe of a caller who hung up may still run (ENiGMA stops a door at a
// hangup only when no other caller hung up first), and that quibe holds the node's number.
function quibeArguments(settings, dropFilePath, resultPath, group, settle) {
  const args = ["--dropfile", dropFilePath, "--node", "auto", "--result", resultPath,
                "--handoff", quibeHandOffList(settings),
                "--charset", settings.encoding === "utf8" ? "utf8" : "cp437"];
  if (settle) args.push("--settle-line");
  if (settings.config) args.push("--config", settings.config);
  if (settings.board) args.push("--system-dir", settings.board);
  args.push(...settings.args);
  if (group > 0) args.push("--", "-a", "-n", String(group));
  return args;
}

// A file-name pattern as a test of names: "*" any run of characters, "?" any one, without
// regard to case; a pattern without either matches the names that hold it.
function quibeNameTest(pattern) {
  const text = String(pattern).trim();
  if (text.length === 0) return () => false;
  const escaped = text.replace(/[.+^${}()|[\]\\]/g, "\\$&");
  const wild = /[*?]/.test(text);
  const body = escaped.replace(/\*/g, ".*").replace(/\?/g, ".");
  const test = new RegExp(wild ? "^" + body + "$" : body, "i");
  return name => test.test(String(name));
}

// Whether quibe lets the caller's line settle when it runs again after an action: the
// caller's receiver may still send its last headers after ENiGMA's transfer (each with a
// CR, which quibe would take for Enter), and ENiGMA hands them to the next door.
function quibeSettles(action) {
  return action === "download" || action === "upload" || action === "edittags";
}

// One key of a typed line: the line so far, what to echo, and whether it is done (Enter)
// or given up (Escape). Printable characters are taken up to the longest, Backspace takes
// the last back.
function quibeLineKey(line, ch, keyName, longest) {
  if (keyName === "return" || keyName === "line feed") return { line: line, echo: "", done: true };
  if (keyName === "escape") return { line: "", echo: "", cancelled: true };
  if (keyName === "backspace" || keyName === "delete") {
    if (line.length === 0) return { line: line, echo: "" };
    return { line: line.slice(0, -1), echo: "\b \b" };
  }
  if (typeof ch === "string" && ch.length === 1 && ch >= " " && ch !== "\x7f" &&
      line.length < longest) {
    return { line: line + ch, echo: ch };
  }
  return { line: line, echo: "" };
}

module.exports = {
  moduleInfo: { name: "Quibe", desc: "Quibe's file areas over ENiGMA's file base",
                author: "Quibe" },
  defaults: QuibeDefaults, readResult: quibeReadResult, readAreaCodes: quibeReadAreaCodes,
  action: quibeAction, nextGroup: quibeNextGroup, handOffList: quibeHandOffList,
  arguments: quibeArguments, nameTest: quibeNameTest, lineKey: quibeLineKey,
  settles: quibeSettles, uploadTag: QuibeUpload.uploadTag,
  uploadFound: QuibeUpload.uploadFound, uploadDescription: QuibeUpload.uploadDescription,
};

// --- ENiGMA½'s part: defined only inside the board. ------------------------------------------

// ENiGMA½'s core folder beside its main.js; null outside ENiGMA½ (the module's tests).
function quibeEnigmaCore() {
  const paths = require("path");
  const main = require.main && require.main.filename;
  if (!main) return null;
  const core = paths.join(paths.dirname(main), "core");
  try {
    require.resolve(paths.join(core, "menu_module.js"));
  } catch (e) {
    return null;
  }
  return name => require(paths.join(core, name));
}

// The menu module: runs quibe as a door, then carries its request out and runs it again.
function quibeMenuModule(core) {
  const { MenuModule } = core("menu_module.js");
  const Door = core("door.js");
  const DropFile = core("dropfile.js");
  const FileArea = core("file_base_area.js");
  const FileEntry = core("file_entry.js");
  const DownloadQueue = core("download_queue.js");
  const Config = core("config.js").get;
  const ansi = core("ansi_term.js");
  const fs = require("fs");
  const paths = require("path");

  class QuibeModule extends MenuModule {
    constructor(options) {
      super(options);
      this.settings = Object.assign({}, QuibeDefaults, this.menuConfig.config);
      this.group = 0;
      const result = options.lastMenuResult;
      this.received = result && Array.isArray(result.recvFilePaths) ? result.recvFilePaths : [];
    }

    getSaveState() {
      return { group: this.group, action: this.action, upload: this.upload };
    }

    restoreSavedState(state) {
      this.group = state.group || 0;
      this.action = state.action;
      this.upload = state.upload;
    }

    initSequence() {
      const upload = this.upload;
      this.upload = null;
      if (upload) return this.finishUpload(upload, this.received, () => this.runQuibe());
      this.runQuibe();
    }

    // Runs quibe on the caller's line; its result says what comes next.
    runQuibe() {
      const dropFile = new DropFile(this.client, { fileType: "DOOR32" });
      const folder = paths.dirname(dropFile.fullPath);
      const resultPath = paths.join(folder, QuibeResultName);
      const door = new Door(this.client);
      door.prepare("stdio", () => dropFile.createFile(err => {
        if (err) return this.leaveWith(err);
        const exeInfo = {
          name: "Quibe", cmd: this.settings.program, cwd: folder, node: this.client.node,
          args: quibeArguments(this.settings, dropFile.fullPath, resultPath, this.group,
                               quibeSettles(this.action)),
          io: "stdio", encoding: this.settings.encoding === "utf8" ? "utf8" : "cp437",
          env: process.env,
        };
        this.client.term.write(ansi.resetScreen());
        door.run(exeInfo, runError => {
          fs.unlink(dropFile.fullPath, () => {});
          if (runError) return this.leaveWith(runError);
          if (!this.client.term.output) return;  // the caller has gone
          this.client.term.rawWrite(ansi.normal() + ansi.resetScreen());
          let text = "";
          try {
            text = fs.readFileSync(resultPath, "latin1");
          } catch (e) {
            return this.leaveWith(e);
          }
          const result = quibeReadResult(text);
          if (!result.handedOff) return this.prevMenu();  // Escape: back to the BBS
          this.group = quibeNextGroup(this.group, result);
          const available = FileArea.getAvailableFileAreaTags(this.client);
          const request = quibeAction(result, this.settings, available, this.areaCodes());
          this.action = request.action;
          return this.carryOut(request);
        });
      }));
    }

    // AREACODE.TXT of the board: the numbers quibe reports, to ENiGMA½'s area tags.
    areaCodes() {
      try {
        return quibeReadAreaCodes(fs.readFileSync(paths.join(this.settings.board, "AREACODE.TXT"),
                                                  "latin1"));
      } catch (e) {
        return {};
      }
    }

    leaveWith(err) {
      this.client.log.warn({ error: err.message }, "Quibe could not run");
      return this.prevMenu();
    }

    // The file list of ENiGMA½'s own, newest first as it lists by default.
    listFiles(filter) {
      const criteria = Object.assign({ sort: "upload_timestamp", order: "descending" }, filter);
      return this.gotoMenu(this.settings.listMenu, { extraArgs: { filterCriteria: criteria } });
    }

    carryOut(request) {
      const again = () => this.runQuibe();
      switch (request.action) {
        case "list":
          if (request.tags.length === 0) return again();
          return this.listFiles({ areaTag: request.tags });
        case "keyword":
        case "filename":
          if (request.tags.length === 0) return again();
          return this.askLine(request.action === "keyword" ? "Search text: " : "File name: ",
                              text => {
            if (!text) return again();
            if (request.action === "keyword") {
              return this.listFiles({ areaTag: request.tags, terms: text });
            }
            return this.namedFiles(request.tags, quibeNameTest(text), ids => {
              if (ids.length === 0) return again();
              return this.gotoMenu(this.settings.listMenu, { extraArgs: { fileList: ids } });
            });
          });
        case "download":
          return this.queueFiles(request.tags, () => this.gotoMenu(this.settings.downloadMenu));
        case "upload":
          return this.receiveUpload(request);
        case "edittags":
          return this.gotoMenu(this.settings.edittagsMenu);
        default:
          return again();
      }
    }

    // The ids of the areas' files whose names pass the test, newest first.
    namedFiles(tags, test, done) {
      const criteria = { areaTag: tags, sort: "upload_timestamp", order: "descending" };
      FileEntry.findFiles(criteria, (err, ids) => {
        if (err || !ids || ids.length === 0) return done([]);
        const kept = [];
        let left = ids.length;
        ids.forEach((id, at) => {
          const entry = new FileEntry();
          entry.load(id, loadError => {
            if (!loadError && test(entry.fileName)) kept[at] = id;
            if (--left === 0) done(kept.filter(k => k !== undefined));
          });
        });
      });
    }

    // Every file of the areas the caller may download from, in ENiGMA½'s download queue.
    queueFiles(tags, done) {
      const queue = DownloadQueue.get(this.client);
      const allowed = tags.filter(tag => {
        const area = FileArea.getFileAreaByTag(tag);
        return area && this.client.acs.hasFileAreaDownload(area);
      });
      if (allowed.length === 0) return done();
      FileEntry.findFiles({ areaTag: allowed }, (err, ids) => {
        if (err || !ids || ids.length === 0) return done();
        let left = ids.length;
        ids.forEach(id => {
          const entry = new FileEntry();
          entry.load(id, loadError => {
            if (!loadError && !queue.isQueued(entry)) queue.add(entry);
            if (--left === 0) done();
          });
        });
      });
    }

    // A line the caller types after the prompt; null when he gives up with Escape.
    askLine(prompt, done, longest = 40) {
      this.client.term.write("\r\n" + prompt);
      let line = "";
      const onKey = (ch, key) => {
        const step = quibeLineKey(line, ch, key && key.name, longest);
        line = step.line;
        if (step.echo) this.client.term.write(step.echo);
        if (step.done || step.cancelled) {
          this.client.removeListener("key press", onKey);
          this.client.term.write("\r\n");
          done(step.cancelled ? null : line);
        }
      };
      this.client.on("key press", onKey);
    }
  }
  Object.assign(QuibeModule.prototype, QuibeUpload.uploadMethods(core));
  return QuibeModule;
}

const quibeCore = quibeEnigmaCore();
if (quibeCore) module.exports.getModule = quibeMenuModule(quibeCore);
