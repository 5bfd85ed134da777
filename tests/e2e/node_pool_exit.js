// node's odbc Pool left behind at the process's end: node_pool_exit.js CONNECTION_STRING HOW DELAY_MS.
// Two pooled connections keep a cursor open (its next rows read ahead), two more run a query and
// are closed, which makes the pool (reuseConnections false) connect anew in the background. Then,
// DELAY_MS later, HOW: "exit" calls process.exit while those connects may still run; "drop" drops
// the pool and every object and lets the garbage collector free them (SQLFreeHandle of connected
// handles, no SQLDisconnect) as the program ends. Prints "open" and "leaving HOW".
'use strict';
const odbc = require('odbc');

const [connectionString, how, delay] = process.argv.slice(2);

(async () => {
  let pool = await odbc.pool({ connectionString, initialSize: 4, reuseConnections: false, maxSize: 16 });
  let connections = [];
  for (let i = 0; i < 4; i++) connections.push(await pool.connect());
  let cursors = [];
  for (const connection of connections.slice(0, 2)) {
    const cursor = await connection.query('SELECT * FROM SPEED', { cursor: true, fetchSize: 150 });
    await cursor.fetch();
    cursors.push(cursor);
  }
  for (const connection of connections.slice(2)) {
    await connection.query('SELECT * FROM SPEED');
    connection.close();
  }
  console.log('open');
  setTimeout(() => {
    console.log(`leaving ${how}`);
    if (how === 'exit') process.exit(0);
    pool = null;
    connections = null;
    cursors = null;
    global.gc();
  }, Number(delay));
})().catch((error) => {
  console.log('failed', error, JSON.stringify(error.odbcErrors || []));
  process.exit(1);
});
