// quibe_upload.js: an upload requested in Quibe, carried out by ENiGMA½ into the area the
// caller chose there. ENiGMA½'s own upload form offers the first area the caller may write
// and leaves him in its file base menu; here its protocol menu receives the files into a
// folder of their own and hands them back (returnToCaller), ENiGMA½'s check (hashes,
// archive, FILE_ID.DIZ, duplicates) looks at each, and each new one is moved into the
// area's storage and put in its file base, after which the caller is back in Quibe.
// Installed beside quibe.js, which loads it.

"use strict";

// The area an upload goes to: the first of the request's the caller may write; none (""),
// and ENiGMA½'s own upload form asks him, among those he may.
function quibeUploadTag(request, writable) {
  if (request.all) return "";
  return request.tags.find(tag => writable.includes(tag)) || "";
}

// An uploaded file's description: the one ENiGMA½ found in the file (FILE_ID.DIZ and the
// like), else the line the caller typed, else ENiGMA½'s own made from the file's name (which
// its check puts in when it finds none, so that one counts as none found).
function quibeUploadFound(found, fromName) {
  return Boolean(found) && String(found).trim().length > 0 && String(found) !== fromName;
}

function quibeUploadDescription(found, typed, fromName) {
  if (quibeUploadFound(found, fromName)) return String(found).trimEnd();
  const line = String(typed || "").trim();
  return line.length > 0 ? line : String(fromName || "");
}


// The module's methods that carry an upload out, given ENiGMA½'s core (as quibe.js finds it)
// and a typed line (quibe.js's askLine, a method of the same module).
function quibeUploadMethods(core) {
  const FileArea = core("file_base_area.js");
  const FileUtil = core("file_util.js");
  const Events = core("events.js");
  const fs = require("fs");
  const os = require("os");
  const paths = require("path");

  return {
    // The caller's files received into a folder of their own for the area he chose, by
    // ENiGMA½'s protocol menu, which hands them back here (returnToCaller) rather than to
    // its upload form; without an area he may write, that form asks him for one.
    receiveUpload(request) {
      const writable = FileArea.getSortedAvailableFileAreas(this.client, { writeAcs: true });
      const tag = quibeUploadTag(request, writable.map(area => area.areaTag));
      const area = writable.find(candidate => candidate.areaTag === tag);
      if (!area) return this.gotoMenu(this.settings.uploadMenu);
      const folder = fs.mkdtempSync(paths.join(os.tmpdir(), "quibe-upload-")) + paths.sep;
      this.upload = { areaTag: tag, folder: folder };
      const extraArgs = { recvDirectory: folder, direction: "recv", uploadAreaInfo: area,
                          uploadType: "blind", returnToCaller: true };
      return this.gotoMenu(this.settings.protocolMenu, { extraArgs: extraArgs }, err => {
        if (!err) return;
        this.upload = null;
        fs.rm(folder, { recursive: true, force: true }, () => {});
        this.leaveWith(err);
      });
    },

    // Each received file checked by ENiGMA½ (hashes, archive, FILE_ID.DIZ, duplicates), then
    // moved into the area's storage and put in its file base with its description.
    finishUpload(upload, received, done) {
      const area = FileArea.getFileAreaByTag(upload.areaTag);
      const folder = upload.folder;
      const kept = [];
      const finished = () => {
        fs.rm(folder, { recursive: true, force: true }, () => {});
        if (kept.length > 0) {
          Events.emit(Events.getSystemEvents().UserUpload, { user: this.client.user,
                                                             files: kept });
        }
        if (received.length === 0) return done();
        return this.pausePrompt(() => done());
      };
      if (!area || !this.client.acs.hasFileAreaWrite(area)) return finished();
      this.client.term.write("\n");
      const next = at => {
        if (at >= received.length || !this.client.term.output) return finished();
        const scanOptions = { areaTag: area.areaTag, storageTag: area.storageTags[0],
                              hashTags: area.hashTags };
        FileArea.scanFile(received[at], scanOptions, (err, entry, dupes) => {
          const name = paths.basename(received[at]);
          if (err) {
            this.client.term.write(`${name}: could not be checked\n`);
            return next(at + 1);
          }
          if (dupes.length > 0) {
            this.client.term.write(`${name}: already in the file base, not added\n`);
            return next(at + 1);
          }
          const fromName = FileArea.getDescFromFileName(received[at]);
          const describe = typed => {
            entry.desc = quibeUploadDescription(entry.desc, typed, fromName);
            this.storeUpload(area, folder, entry, stored => {
              if (stored) kept.push(entry);
              this.client.term.write(stored ? `${entry.fileName}: added to ${area.name}\n`
                                            : `${name}: could not be stored\n`);
              next(at + 1);
            });
          };
          if (quibeUploadFound(entry.desc, fromName)) return describe("");
          return this.askLine(`Description of ${name}: `, describe, 60);
        });
      };
      // The caller's sender still sends its last bytes ("OO") after the transfer.
      this.settleKeys(() => next(0));
    },

    storeUpload(area, folder, entry, done) {
      entry.meta.upload_by_username = this.client.user.username;
      entry.meta.upload_by_user_id = this.client.user.userId;
      const source = paths.join(folder, entry.fileName);
      const target = paths.join(FileArea.getAreaDefaultStorageDirectory(area), entry.fileName);
      FileUtil.moveFileWithCollisionHandling(source, target, (err, finalPath) => {
        if (err) return done(false);
        entry.fileName = paths.basename(finalPath);
        entry.persist(persistError => done(!persistError));
      });
    },

    // Drops the caller's keys until none came for a moment and a half (six seconds at most).
    settleKeys(done) {
      let quiet = null;
      const end = () => {
        clearTimeout(quiet);
        clearTimeout(most);
        this.client.removeListener("key press", again);
        done();
      };
      const again = () => {
        clearTimeout(quiet);
        quiet = setTimeout(end, 1500);
      };
      const most = setTimeout(end, 6000);
      this.client.on("key press", again);
      again();
    }
  };
}

module.exports = {
  uploadTag: quibeUploadTag, uploadFound: quibeUploadFound,
  uploadDescription: quibeUploadDescription, uploadMethods: quibeUploadMethods,
};
