// quibe.js: Quibe as the lightbar file-area browser in front of Synchronet's own file section.
//
// The caller browses the file areas in Quibe; each request Quibe hands back (list, search,
// download, upload, edit the batch) is carried out here with Synchronet's own lister, batch
// queue and transfer protocols, and then Quibe runs again in the same group, until the caller
// leaves Quibe with Escape.
//
// Install: copy this file into the board's mods/ folder (or exec/), build the board with
//   quibe-catalog import synchronet /sbbs/ctrl/file.ini /sbbs/quibe
// copy the installed QUIBE.INI and QUIBE.HLP into /sbbs/quibe, and write the host
// configuration named by "config" below (ctrl/quibe.ini), for instance:
//   [Host]
//   SystemDir = /sbbs/quibe
//   Module = /sbbs/quibe/QUIBE
//   Handoff = 31,32,33,35,36,68
// Then run it from a menu or a command shell: bbs.exec("?quibe.js"), or as an external
// program of type "JavaScript" with the command line "?quibe.js".
//
// Settings: the [quibe] section of ctrl/modopts.ini, keys as in QuibeDefaults below.
// Synchronet cuts the command line of a configured external program at 100 characters; this
// module runs quibe with bbs.exec instead, and still keeps the line short: quibe runs in the
// node's folder with relative names, and its options come from the host configuration.

"use strict";

var QuibeDefaults = {
  program: "quibe",                      // the quibe program (on the PATH, or its full path)
  config: "../ctrl/quibe.ini",           // its host configuration, from the node's folder
  board: "",                             // the board's folder (for AREACODE.TXT), if not SystemDir
  list: 31, download: 32, upload: 33, keyword: 35, filename: 36, edittags: 68
};

// The exit status with which quibe hands a request back.
var QuibeHandedOff = 10;

// A value of the result file as quibe wrote it: "\x" and two hex digits stand for that byte
// (a control byte, or a backslash that would read as such an escape), every other byte for
// itself.
function quibeResultValue(text) {
  return String(text).replace(/\\x([0-9A-Fa-f]{2})/g, function (escape, hex) {
    return String.fromCharCode(parseInt(hex, 16));
  });
}

// The fields of quibe's result file: FileGroup, FileArea, OptionFlags, and after a hand-off
// Function, Data, Areas and Codes. Areas and Codes become lists; "*" makes all true.
function quibeReadResult(text) {
  var result = { fileGroup: 0, fileArea: 0, optionFlags: 0, handedOff: false,
                 func: 0, data: "", areas: [], codes: [], all: false };
  var lines = String(text).split("\n");
  for (var i = 0; i < lines.length; i++) {
    var line = lines[i].replace(/\r$/, "");
    var equals = line.indexOf("=");
    if (equals < 1) continue;
    var key = line.substring(0, equals);
    var value = quibeResultValue(line.substring(equals + 1));
    switch (key) {
      case "FileGroup": result.fileGroup = parseInt(value, 10) || 0; break;
      case "FileArea": result.fileArea = parseInt(value, 10) || 0; break;
      case "OptionFlags": result.optionFlags = parseInt(value, 10) || 0; break;
      case "Function": result.func = parseInt(value, 10) || 0; result.handedOff = true; break;
      case "Data": result.data = value; break;  // exactly as composed, blanks and all
      case "Areas":
        if (value === "*") result.all = true;
        else result.areas = quibeWords(value).map(function (w) { return parseInt(w, 10); });
        break;
      case "Codes":
        if (value === "*") result.all = true;
        else result.codes = quibeWords(value);
        break;
    }
  }
  return result;
}

function quibeWords(text) {
  return String(text).split(" ").filter(function (w) { return w.length > 0; });
}

// The directory codes of the request, in its order, without the areas that have none ("-").
function quibeRequestCodes(result) {
  return result.codes.filter(function (code) { return code !== "-"; });
}

// AREACODE.TXT: "N=CODE" lines, ";" remarks.
function quibeReadAreaCodes(text) {
  var codes = {};
  var lines = String(text).split("\n");
  for (var i = 0; i < lines.length; i++) {
    var match = /^\s*(\d+)\s*=\s*(\S+)\s*$/.exec(lines[i].replace(/\r$/, ""));
    if (match && !(match[1] in codes)) codes[match[1]] = match[2];
  }
  return codes;
}

// What the request asks of Synchronet: an action and the directories it acts on.
//   list       list each directory's files
//   keyword    search the directories' descriptions for a text the caller types
//   filename   search the directories for a file name pattern the caller types
//   download   put the directories' files in the batch queue and download it
//   upload     upload into the directory (the request's first, or the chosen area's)
//   edittags   the batch menu
//   unknown    a function this script does not know: nothing is done
function quibeAction(result, settings, areaCodes) {
  var names = ["list", "download", "upload", "keyword", "filename", "edittags"];
  var action = "unknown";
  for (var i = 0; i < names.length; i++) {
    if (Number(settings[names[i]]) === result.func) action = names[i];
  }
  var codes = quibeRequestCodes(result);
  if (action === "upload" && codes.length === 0 && areaCodes && areaCodes[result.fileArea]) {
    codes = [areaCodes[result.fileArea]];
  }
  return { action: action, all: result.all, codes: codes };
}

// The listing mode of a search, as Synchronet's own commands use them: a description search
// is FL_FINDDESC; a file-name search of given directories lists them by the caller's
// file name pattern with FL_NONE, but a scan of every directory asks for the pattern only
// with FL_NO_HDR (with FL_NONE it asks nothing and lists every file there is). "modes" holds
// the FL_* values (sbbsdefs.js).
function quibeSearchMode(request, modes) {
  if (request.action === "keyword") return modes.FL_FINDDESC;
  return request.all ? modes.FL_NO_HDR : modes.FL_NONE;
}

// The batch queue's part of a download: the directories' files, each with its own directory,
// against what Synchronet's queue (user.batch_download_list) already holds. The queue keeps one
// file of a name (its sections are file names, whatever their case): a name it holds from
// another directory, or one that two of the directories share, is refused with the directory
// that has it, never queued from the wrong one. A file the queue holds from its own directory
// is left as it is; past room more files the rest are refused as the queue is full.
//   queued      { name in lower case: directory code } of the queue now
//   candidates  [ { name, dir } ] in the order they go
function quibeQueuePlan(queued, candidates, room) {
  var taken = {};
  for (var key in queued) taken[key] = queued[key];
  var plan = { add: [], refused: [] };
  candidates.forEach(function (file) {
    var key = String(file.name).toLowerCase();
    if (key in taken) {
      if (taken[key] !== file.dir) plan.refused.push({ name: file.name, dir: file.dir,
                                                       reason: "name", holder: taken[key] });
      return;
    }
    if (plan.add.length >= room) {
      plan.refused.push({ name: file.name, dir: file.dir, reason: "full", holder: "" });
      return;
    }
    taken[key] = file.dir;
    plan.add.push(file);
  });
  return plan;
}

// What the caller reads of a file that was not queued; names are the directories' own.
function quibeRefusalText(refusal, dirName) {
  if (refusal.reason === "full") {
    return refusal.name + " (" + dirName(refusal.dir) + ") was not queued: the batch is full.";
  }
  return refusal.name + " (" + dirName(refusal.dir) + ") was not queued: the batch holds " +
         "the file of that name from " + dirName(refusal.holder) + ".";
}

// The group to run quibe in next: the one the caller chose in this run, else (a run started
// in a group with -a -n chooses none, and reports 0) the one it was started in.
function quibeNextGroup(previous, result) {
  return result.fileGroup > 0 ? result.fileGroup : previous;
}

// Synchronet's first flag set (bit 0 is A) as quibe's --flags letters.
function quibeFlagLetters(flags) {
  var letters = "";
  for (var bit = 0; bit < 26; bit++) {
    if (flags & (1 << bit)) letters += String.fromCharCode(65 + bit);
  }
  return letters;
}

// DOOR32.SYS for quibe on the caller's standard input and output (comm type 0).
function quibeDoor32(caller) {
  return [0, 0, 0, caller.bbs, caller.number, caller.name, caller.alias, caller.level,
          caller.minutes, 1, caller.node].join("\r\n") + "\r\n";
}

// quibe's command line, relative to the node's folder; group 0 starts at the group list.
function quibeCommandLine(settings, flags, group) {
  var line = settings.program + " --config " + settings.config +
             " --dropfile quibe.d32 --result quibe.res";
  if (flags.length > 0) line += " --flags " + flags;
  if (group > 0) line += " -- -a -n " + group;
  return line;
}

// --- Synchronet's part: runs only inside the board. -----------------------------------------

function quibeSettings() {
  var settings = {};
  for (var key in QuibeDefaults) settings[key] = QuibeDefaults[key];
  var file = new File(system.ctrl_dir + "modopts.ini");
  if (file.open("r")) {
    var section = file.iniGetObject("quibe") || {};
    file.close();
    for (key in section) settings[key] = section[key];
  }
  return settings;
}

function quibeReadFile(path) {
  var file = new File(path);
  if (!file.open("r")) return null;
  var text = file.read();
  file.close();
  return text;
}

function quibeWriteFile(path, text) {
  var file = new File(path);
  if (!file.open("w")) return false;
  file.write(text);
  file.close();
  return true;
}

// Synchronet's batch_add_list takes bare names and queues each from the first of the caller's
// directories that has one, so each file is put in the queue with its directory here, as
// Synchronet's own batch_file_add writes it; bbs.batch_download checks the caller's access,
// credits, time and daily limit again before it sends.
function quibeDownload(codes) {
  var queuePath = user.batch_download_list;
  var queued = {};
  var count = 0;
  var queue = new File(queuePath);
  if (queue.open("r")) {
    (queue.iniGetAllObjects() || []).forEach(function (entry) {
      queued[String(entry.name).toLowerCase()] = String(entry.dir || "").toLowerCase();
      count++;
    });
    queue.close();
  }
  var candidates = [];
  codes.forEach(function (code) {
    var base = new FileBase(code);
    if (!base.open()) return;
    base.get_list("*").forEach(function (file) {
      if (base.get_size(file.name) > 0)  // a file not on the disk cannot be sent
        candidates.push({ name: file.name, dir: code.toLowerCase(), desc: file.desc });
    });
    base.close();
  });
  var settings = new File(system.ctrl_dir + "file.ini");
  var most = 100;
  if (settings.open("r")) {
    most = settings.iniGetValue(null, "max_batdn", most);
    settings.close();
  }
  var plan = quibeQueuePlan(queued, candidates, Math.max(0, most - count));
  if (plan.add.length > 0 && queue.open(file_exists(queuePath) ? "r+" : "w+")) {
    plan.add.forEach(function (file) {
      queue.iniSetValue(file.name, "dir", file.dir);
      if (file.desc) queue.iniSetValue(file.name, "desc", file.desc);
    });
    queue.close();
  }
  if (plan.refused.length > 0) {
    console.crlf();
    plan.refused.forEach(function (refusal) {
      console.print(quibeRefusalText(refusal, function (code) {
        return code in file_area.dir ? file_area.dir[code].description : code;
      }) + "\r\n");
    });
    console.pause();
  }
  if (bbs.batch_dnload_total > 0) bbs.batch_download();
}

function quibeCarryOut(request) {
  // Only directories this board has and the caller may see.
  var dirs = request.codes.filter(function (code) {
    return code in file_area.dir && file_area.dir[code].can_access;
  });
  switch (request.action) {
    case "list":
      dirs.forEach(function (code) { bbs.list_files(code); });
      break;
    case "keyword":
    case "filename":
      var mode = quibeSearchMode(request, { FL_NONE: FL_NONE, FL_NO_HDR: FL_NO_HDR,
                                            FL_FINDDESC: FL_FINDDESC });
      if (request.all) {
        bbs.scan_dirs(mode, true);  // asks for the text or file name pattern itself
        break;
      }
      var text;
      if (request.action === "keyword") {
        console.print("\r\nSearch text: ");
        text = console.getstr("", 40, K_LINE);
      } else {
        text = bbs.get_filespec();
      }
      if (!text) break;
      dirs.forEach(function (code) {
        bbs.list_files(code, text, mode);
      });
      break;
    case "download":
      // Every area: every directory the caller may download from (the batch queue's own
      // limits still hold).
      if (request.all) dirs = Object.keys(file_area.dir);
      quibeDownload(dirs.filter(function (code) { return file_area.dir[code].can_download; }));
      break;
    case "upload":
      if (dirs.length > 0) bbs.upload_file(dirs[0]);
      else bbs.upload_file();
      break;
    case "edittags":
      bbs.batch_menu();
      break;
  }
}

function quibeMain() {
  load("sbbsdefs.js");  // EX_*, FL_* and K_*
  var settings = quibeSettings();
  var folder = system.node_dir;
  var caller = { bbs: system.name, number: user.number, name: user.name, alias: user.alias,
                 level: user.security.level, minutes: Math.floor(bbs.get_time_left() / 60),
                 node: bbs.node_num };
  var group = 0;
  var areaCodes = null;
  while (bbs.online) {
    caller.minutes = Math.floor(bbs.get_time_left() / 60);
    quibeWriteFile(folder + "quibe.d32", quibeDoor32(caller));
    var line = quibeCommandLine(settings, quibeFlagLetters(user.security.flags1), group);
    file_remove(folder + "quibe.res");  // a result is only ever this run's
    var status = bbs.exec(line, EX_STDIO | EX_NATIVE, folder);
    if (status !== QuibeHandedOff) break;  // the caller left Quibe, or it failed (logged)
    var result = quibeReadResult(quibeReadFile(folder + "quibe.res") || "");
    file_remove(folder + "quibe.res");
    if (!result.handedOff) break;
    if (areaCodes === null && settings.board) {
      areaCodes = quibeReadAreaCodes(quibeReadFile(settings.board + "/AREACODE.TXT") || "");
    }
    quibeCarryOut(quibeAction(result, settings, areaCodes));
    group = quibeNextGroup(group, result);
  }
  // Nothing of the caller's is left in the node's folder for the next one.
  file_remove(folder + "quibe.d32");
  file_remove(folder + "quibe.res");
}

if (typeof module !== "undefined" && module.exports) {
  module.exports = { readResult: quibeReadResult, requestCodes: quibeRequestCodes,
                     readAreaCodes: quibeReadAreaCodes, action: quibeAction,
                     searchMode: quibeSearchMode, nextGroup: quibeNextGroup, flagLetters: quibeFlagLetters,
                     queuePlan: quibeQueuePlan, refusalText: quibeRefusalText,
                     door32: quibeDoor32,
                     commandLine: quibeCommandLine, defaults: QuibeDefaults,
                     handedOff: QuibeHandedOff };
} else {
  quibeMain();
}
