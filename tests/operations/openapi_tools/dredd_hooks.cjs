// Dredd makes a transaction of every answer the description lists; only the success answers can
// come back from a call that is meant to work, so the others are skipped. The /datasnap/rest
// writes repeat those of /api/rest with the same bodies, so only their reads run (the envelope is
// checked on them).
const hooks = require("hooks");

hooks.beforeEach((transaction, done) => {
  const expected = String(transaction.expected.statusCode);
  const repeatedWrite = transaction.request.uri.startsWith("/datasnap/") && transaction.request.method !== "GET";
  if (!expected.startsWith("2") || repeatedWrite) transaction.skip = true;
  done();
});
