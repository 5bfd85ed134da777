// The node `odbc` package against the seeded server: node_client.js CONNECTION_STRING DSN.
// Prints "ok NAME" or "not ok NAME: ..." per case and "done"; exits 1 when a case failed.
'use strict';
const odbc = require('odbc');

const TYPED_COLUMNS = ['K', 'BI', 'SI', 'TI', 'FL', 'DB', 'DC', 'CH', 'VC', 'WC', 'WV', 'BN', 'VB', 'DT', 'TM',
  'TS', 'BO', 'UL', 'UI', 'US', 'UT', 'UF', 'UD', 'UDT', 'UTM', 'UTS'];
const TYPED_ROW = [1, '9007199254740993', -32768, 127, 1.5, -0.25, 12345678.9, 'ab   ', 'Zürich', 'wxyz', 'Kraków',
  '00ff01', '0a0b', '2020-01-02', '10:20:30', '2020-01-02 03:04:05.006', '1', '9223372036854775807', 2147483647,
  32767, 127, 2.5, 0.125, '1999-12-31', '23:59:59', '1999-12-31 23:59:59'];

// Values as comparable plain data: big integers as text, binary values as hex.
function plain(value) {
  if (typeof value === 'bigint') return value.toString();
  if (value instanceof ArrayBuffer) return Buffer.from(value).toString('hex');
  return value;
}

// ODBC's SQL type codes; a catalog result's columns as [name, SQL type, may be NULL].
const [SMALLINT, INTEGER, VARCHAR] = [5, 4, 12];
function described(result) {
  return result.columns.map((col) => [col.name, col.dataType, col.nullable]);
}

function rowsOf(result, names) {
  return result.map((row) => names.map((name) => plain(row[name])));
}

async function failure(promise) {
  try {
    await promise;
    return 'no error';
  } catch (error) {
    const first = (error.odbcErrors || [])[0] || {};
    return [first.state, /syntax error/.test(first.message || '')];
  }
}

const CASES = [
  ['every column type: names', async (c) => (await c.query('SELECT * FROM TYPED ORDER BY K')).columns.map((col) => col.name),
    TYPED_COLUMNS],
  ['every column type: values', async (c) => rowsOf(await c.query('SELECT * FROM TYPED ORDER BY K'), TYPED_COLUMNS),
    [TYPED_ROW, [2, ...TYPED_COLUMNS.slice(1).map(() => null)]]],
  ['parameters', async (c) => rowsOf(await c.query('SELECT N, LABEL FROM NUMBERS WHERE N BETWEEN ? AND ? ORDER BY N',
    [3, 5]), ['N', 'LABEL']), [[3, 'n3'], [4, 'n4'], [5, 'n5']]],
  ['text parameter', async (c) => rowsOf(await c.query('SELECT N FROM NUMBERS WHERE LABEL = ?', ['n42']), ['N']),
    [[42]]],
  ['many rows', async (c) => {
    const rows = await c.query('SELECT N FROM NUMBERS ORDER BY N');
    return [rows.length, rows[0].N, rows[rows.length - 1].N];
  }, [2500, 1, 2500]],
  // In ODBC's order while the server answers in its own.
  ['tables()', async (c) => (await c.tables(null, null, '%', 'TABLE')).map((t) => t.TABLE_NAME),
    ['NOTES', 'NUMBERS', 'TYPED']],
  ['tables(): columns described', async (c) => described(await c.tables(null, null, '%', 'TABLE')),
    [['TABLE_CAT', VARCHAR, true], ['TABLE_SCHEM', VARCHAR, true], ['TABLE_NAME', VARCHAR, true],
      ['TABLE_TYPE', VARCHAR, true], ['REMARKS', VARCHAR, true]]],
  ['columns()', async (c) => (await c.columns(null, null, 'NOTES', null)).map((col) =>
    [col.COLUMN_NAME, col.TYPE_NAME, col.COLUMN_SIZE, col.NULLABLE]), [['ID', 'INTEGER', 10, 0],
    ['BODY', 'VARCHAR', 2000, 1]]],
  ['columns(): columns described', async (c) => described(await c.columns(null, null, 'NOTES', null)).slice(0, 18),
    [['TABLE_CAT', VARCHAR, true], ['TABLE_SCHEM', VARCHAR, true], ['TABLE_NAME', VARCHAR, false],
      ['COLUMN_NAME', VARCHAR, false], ['DATA_TYPE', SMALLINT, false], ['TYPE_NAME', VARCHAR, false],
      ['COLUMN_SIZE', INTEGER, true], ['BUFFER_LENGTH', INTEGER, true], ['DECIMAL_DIGITS', SMALLINT, true],
      ['NUM_PREC_RADIX', SMALLINT, true], ['NULLABLE', SMALLINT, false], ['REMARKS', VARCHAR, true],
      ['COLUMN_DEF', VARCHAR, true], ['SQL_DATA_TYPE', SMALLINT, false], ['SQL_DATETIME_SUB', SMALLINT, true],
      ['CHAR_OCTET_LENGTH', INTEGER, true], ['ORDINAL_POSITION', INTEGER, false], ['IS_NULLABLE', VARCHAR, true]]],
  ['error state and message', async (c) => failure(c.query('SELEC 1')), ['HY000', true]],
];

async function runCases(connection, label, cases) {
  let failed = 0;
  for (const [name, run, expected] of cases) {
    let actual;
    try {
      actual = await run(connection);
    } catch (error) {
      actual = { error: error.message, odbcErrors: error.odbcErrors };
    }
    const same = JSON.stringify(actual) === JSON.stringify(expected);
    console.log(same ? `ok ${label}${name}` : `not ok ${label}${name}: got ${JSON.stringify(actual)}, ` +
      `expected ${JSON.stringify(expected)}`);
    failed += same ? 0 : 1;
  }
  return failed;
}

(async () => {
  const [connectionString, dsn] = process.argv.slice(2);
  let failed = 0;
  const byText = await odbc.connect(connectionString);
  failed += await runCases(byText, '', CASES);
  await byText.close();
  // The same first cases through the data source's name.
  const byName = await odbc.connect(`DSN=${dsn}`);
  failed += await runCases(byName, 'DSN: ', CASES.slice(0, 3));
  await byName.close();
  console.log('done');
  process.exit(failed === 0 ? 0 : 1);
})().catch((error) => {
  console.log(`not ok: ${error.message} ${JSON.stringify(error.odbcErrors)}`);
  process.exit(1);
});
