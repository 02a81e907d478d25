// The game's data folder on the browser's own storage (IndexedDB): read in before the game
// starts, written back right after every change to it (profile, settings, levels, the account)
// and when the page is hidden or closed, so a tab closed right after a won level keeps it.
// Linked in front of the game's script; it also turns the browser's back into the game's back key
// and holds the screen awake through the wake lock where the browser offers one.
// A write the browser refuses (its storage full, most often) is told to the player in one line
// through Module.onStorageNotice and logged, and the folder is written again every few seconds
// until it goes through: the data stays in the page's memory meanwhile.
Module.tarvelleStorage = (function () {
  var folder = "/data";
  var syncing = false;
  var again = false;
  var pending = null;
  var wakeLock = null;
  var wantAwake = false;
  // The sync under way: the abort of its transaction ends it, as the file system's own
  // callback does not come for an aborted one.
  var settleSync = null;
  var ownTransaction = false;
  var failing = false;
  var retry = null;
  var RetrySeconds = 4;

  function describe(error) {
    var name = error && (error.name || (error.target && error.target.error && error.target.error.name));
    return name === "QuotaExceededError" ? "the browser's storage is full" : "the browser refused it (" + error + ")";
  }

  function failed(error) {
    var why = describe(error);
    if (!failing) {
      failing = true;
      console.warn("The saved data could not be written to the browser's storage: " + why +
        "; it is kept in this page and written again every " + RetrySeconds + " s.");
    }
    if (Module.onStorageNotice) {
      // Short enough for one line on a narrow phone.
      Module.onStorageNotice(why === "the browser's storage is full"
        ? "Storage full: progress not saved. Retrying…"
        : "Storage error: progress not saved. Retrying…");
    }
    if (retry === null) {
      retry = setTimeout(function () {
        retry = null;
        persist();
      }, RetrySeconds * 1000);
    }
  }

  function stored() {
    if (failing) {
      failing = false;
      console.info("The saved data is written to the browser's storage again.");
      if (Module.onStorageNotice) {
        Module.onStorageNotice(null);
      }
    }
  }

  function persist() {
    pending = null;
    if (syncing) {
      again = true;
      return;
    }
    syncing = true;
    var settled = false;
    var settle = function (error) {
      if (settled) {
        return;
      }
      settled = true;
      settleSync = null;
      syncing = false;
      if (error) {
        failed(error);
      } else {
        stored();
      }
      if (again) {
        again = false;
        persist();
      }
    };
    settleSync = settle;
    FS.syncfs(false, settle);
  }

  // Every writing transaction on the folder's database reports its abort: the file system's
  // sync waits for completion or a request's error only, and a full storage aborts at commit.
  function watchAborts(db) {
    if (!db || db.tarvelleWatched) {
      return;
    }
    db.tarvelleWatched = true;
    var original = db.transaction;
    db.transaction = function () {
      var transaction = original.apply(db, arguments);
      if (!ownTransaction && settleSync !== null) {
        var settle = settleSync;
        transaction.addEventListener("abort", function () {
          // The file system counts this sync as under way until its callback, which never comes.
          if (FS.syncFSRequests > 0) {
            FS.syncFSRequests--;
          }
          settle(transaction.error || "the write was aborted");
        });
      }
      return transaction;
    };
  }

  // The whole folder is compared with the storage once the frame that changed it has ended.
  function changed() {
    if (pending === null) {
      pending = setTimeout(persist, 0);
    }
  }

  // A file the game has just finished writing (it renames a complete file over the old one) or
  // deleted goes to the storage at once, in a transaction committed before the game's frame
  // goes on: a tab closed in the next moment still keeps it. The folder sync follows as well.
  function storeNow(path, removed) {
    var db = IDBFS.dbs[folder];
    if (!db || path.indexOf(folder + "/") !== 0) {
      return;
    }
    try {
      ownTransaction = true;
      var transaction;
      try {
        transaction = db.transaction([IDBFS.DB_STORE_NAME], "readwrite");
      } finally {
        ownTransaction = false;
      }
      var objectStore = transaction.objectStore(IDBFS.DB_STORE_NAME);
      // A refused request aborts the transaction as well; the abort alone is reported.
      var done = function () {};
      transaction.addEventListener("abort", function () {
        failed(transaction.error || "the write was aborted");
      });
      var store = function (entryPath) {
        IDBFS.loadLocalEntry(entryPath, function (error, entry) {
          if (error) {
            done(error);
          } else {
            IDBFS.storeRemoteEntry(objectStore, entryPath, entry, done);
          }
        });
      };
      if (removed) {
        IDBFS.removeRemoteEntry(objectStore, path, done);
      } else {
        // The folders above it first: a file stored without its folder could not be read back.
        for (var slash = path.indexOf("/", folder.length + 1); slash > 0; slash = path.indexOf("/", slash + 1)) {
          store(path.substring(0, slash));
        }
        store(path);
      }
      if (transaction.commit) {
        transaction.commit();
      }
    } catch (error) {
      failed(error);
    }
  }

  function watch(name, stored) {
    var original = FS[name];
    FS[name] = function () {
      var result = original.apply(FS, arguments);
      if (stored !== undefined) {
        storeNow(arguments[stored], name === "unlink");
      }
      changed();
      return result;
    };
  }

  function keepScreenAwake(awake) {
    wantAwake = awake;
    if (!awake) {
      if (wakeLock !== null) {
        wakeLock.release().catch(function () {});
        wakeLock = null;
      }
      return;
    }
    if (wakeLock !== null || !("wakeLock" in navigator) || document.hidden) {
      return;
    }
    navigator.wakeLock.request("screen").then(function (lock) {
      wakeLock = lock;
      lock.addEventListener("release", function () {
        if (wakeLock === lock) {
          wakeLock = null;
        }
      });
    }, function (error) {
      console.info("The screen may dim during play: " + error.message);
    });
  }

  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    // Every database the file system opens for the folder, a reopened one too, reports aborts.
    var getDB = IDBFS.getDB;
    IDBFS.getDB = function (name, callback) {
      return getDB.call(IDBFS, name, function (error, db) {
        if (!error) {
          watchAborts(db);
        }
        callback(error, db);
      });
    };
    FS.mkdir(folder);
    FS.mount(IDBFS, {}, folder);
    addRunDependency("tarvelle-storage");
    FS.syncfs(true, function (error) {
      if (error) {
        console.warn("The saved data could not be read from the browser's storage; play goes on unsaved: " + error);
      }
      // FS.rename(from, to) stores its target, FS.unlink(path) removes its path.
      watch("rename", 1);
      watch("unlink", 0);
      watch("rmdir");
      watch("mkdir");
      removeRunDependency("tarvelle-storage");
    });
  });

  document.addEventListener("visibilitychange", function () {
    if (document.hidden) {
      persist();
    } else if (wantAwake) {
      keepScreenAwake(true);
    }
  });
  window.addEventListener("pagehide", persist);

  // The browser's back (a phone's back gesture) stays on the page and reaches the game instead.
  window.addEventListener("popstate", function () {
    history.pushState({ tarvelle: true }, "");
    if (Module.calledRun && Module._tarvelle_back_navigation) {
      Module._tarvelle_back_navigation();
    }
  });
  if (!history.state || !history.state.tarvelle) {
    history.pushState({ tarvelle: true }, "");
  }

  return { folder: folder, persist: persist, keepScreenAwake: keepScreenAwake };
})();
