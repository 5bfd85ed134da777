<?php
// PHP's odbc extension against the seeded server: php php_client.php CONNECTION_STRING DSN.
// Prints "ok NAME" or "not ok NAME: ..." per case and "done"; exits 1 when a case failed.
[, $connectionString, $dsn] = $argv;
$failed = 0;
// A warning (PHP's way of reporting an ODBC error) fails the case it happens in.
set_error_handler(function ($level, $message) {
    throw new ErrorException($message, 0, $level);
});

function check($name, $actual, $expected)
{
    global $failed;
    if ($actual === $expected) {
        echo "ok $name\n";
    } else {
        echo "not ok $name: got " . json_encode($actual) . ", expected " . json_encode($expected) . "\n";
        $failed++;
    }
}

function allRows($result)
{
    $rows = [];
    while (($row = odbc_fetch_array($result)) !== false) {
        $rows[] = $row;
    }
    return $rows;
}

function column($rows, $name)
{
    return array_map(fn ($row) => $row[$name], $rows);
}

$c = odbc_connect($connectionString, '', '');
// PHP reads a VARCHAR(2000) into a buffer of 2000 bytes, too short for 1500 two-byte characters.
$longText = str_repeat('x', 1500);
$cases = [
    ['odbc_connect by DSN', function () use ($dsn) {
        $byName = odbc_connect($dsn, '', '');
        $rows = allRows(odbc_exec($byName, 'SELECT COUNT(*) AS C FROM NUMBERS'));
        odbc_close($byName);
        return $rows;
    }, [['C' => '2500']]],
    ['odbc_exec and odbc_fetch_array', fn () => allRows(odbc_exec($c, 'SELECT K, SI, DC, VC, DT, TS FROM TYPED ORDER BY K')),
        [['K' => '1', 'SI' => '-32768', 'DC' => '12345678.90', 'VC' => 'Zürich', 'DT' => '2020-01-02',
          'TS' => '2020-01-02 03:04:05.006'],
         ['K' => '2', 'SI' => null, 'DC' => null, 'VC' => null, 'DT' => null, 'TS' => null]]],
    ['odbc_field_type and odbc_field_len', function () use ($c) {
        $result = odbc_exec($c, 'SELECT K, DC, VC, TS FROM TYPED');
        return array_map(fn ($i) => [odbc_field_type($result, $i), odbc_field_len($result, $i)], range(1, 4));
    }, [['INTEGER', 10], ['DECIMAL', 10], ['VARCHAR', 20], ['TIMESTAMP', 23]]],
    ['odbc_prepare and odbc_execute with a 1500-character text', function () use ($c, $longText) {
        $upsert = odbc_prepare($c, 'UPSERT INTO NOTES VALUES (?, ?)');
        odbc_execute($upsert, [7, $longText]);
        $select = odbc_prepare($c, 'SELECT BODY FROM NOTES WHERE ID = ?');
        odbc_execute($select, [7]);
        return column(allRows($select), 'BODY') === [$longText];
    }, true],
    ['odbc_tables', fn () => column(allRows(odbc_tables($c, null, null, '%', 'TABLE')), 'TABLE_NAME'),
        ['NOTES', 'NUMBERS', 'TYPED']],
    // PHP asks for ODBC 2 behaviour: the catalog columns carry their ODBC 2 names, the states their
    // ODBC 2 codes.
    ['odbc_columns', fn () => array_map(fn ($row) => [$row['COLUMN_NAME'], $row['TYPE_NAME'], $row['PRECISION']],
        allRows(odbc_columns($c, null, null, 'NOTES', '%'))), [['ID', 'INTEGER', '10'], ['BODY', 'VARCHAR', '2000']]],
    // Column 17 keeps its ODBC 3 name: ODBC 2 had no such column of SQLColumns.
    ['odbc_columns: column 17', fn () => odbc_field_name(odbc_columns($c, null, null, 'NOTES', '%'), 17),
        'ORDINAL_POSITION'],
    ['an error: state and message', function () use ($c) {
        try {
            odbc_exec($c, 'SELEC 1');
            return 'no error';
        } catch (ErrorException $e) {
            return [odbc_error($c), str_contains(odbc_errormsg($c), 'syntax error')];
        }
    }, ['S1000', true]],
];
foreach ($cases as [$name, $run, $expected]) {
    try {
        $actual = $run();
    } catch (Throwable $e) {
        $actual = 'failed: ' . $e->getMessage();
    }
    check($name, $actual, $expected);
}
odbc_close($c);
echo "done\n";
exit($failed ? 1 : 0);
