"use strict";
// What both of the console's pages share: the token of this start of the console, which every request that runs a
// command, uploads or completes must carry. Only a page of the console's own origin can read it.
const consoleToken = fetch("console/token", { cache: "no-store" }).then((answer) => answer.text());

/// The request with the token, once it is known; `options` are fetch's.
function withToken(path, options = {}) {
  return consoleToken.then((token) =>
    fetch(path, { cache: "no-store", ...options, headers: { ...(options.headers || {}), "X-Console-Token": token } }),
  );
}
