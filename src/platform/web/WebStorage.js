// The game's data folder on the browser's own storage (IndexedDB): read in before the game
// starts, written back right after every change to it (profile, settings, levels, the account)
// and when the page is hidden or closed, so a tab closed right after a won level keeps it.
// Linked in front of the game's script; it also turns the browser's back into the game's back key
// and holds the screen awake through the wake lock where the browser offers one.
Module.tarvelleStorage = (function () {
  var folder = "/data";
  var syncing = false;
  var again = false;
  var pending = null;
  var wakeLock = null;
  var wantAwake = false;

  function persist() {
    pending = null;
    if (syncing) {
      again = true;
      return;
    }
    syncing = true;
    FS.syncfs(false, function (error) {
      syncing = false;
      if (error) {
        console.warn("The saved data could not be written to the browser's storage: " + error);
      }
      if (again) {
        again = false;
        persist();
      }
    });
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
      var transaction = db.transaction([IDBFS.DB_STORE_NAME], "readwrite");
      var objectStore = transaction.objectStore(IDBFS.DB_STORE_NAME);
      var done = function (error) {
        if (error) {
          console.warn("The file " + path + " could not be written to the browser's storage: " + error);
        }
      };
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
      console.warn("The browser's storage refused a write; the next sync tries again: " + error);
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
