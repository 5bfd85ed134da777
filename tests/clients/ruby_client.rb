# ruby-odbc (its UTF-8 flavour) against the seeded server: ruby ruby_client.rb CONNECTION_STRING DSN.
# Prints "ok NAME" or "not ok NAME: ..." per case and "done"; exits 1 when a case failed.
require 'odbc_utf8'

connection_string, dsn = ARGV
$failed = 0

def check(name, actual, expected)
  if actual == expected
    puts "ok #{name}"
  else
    puts "not ok #{name}: got #{actual.inspect}, expected #{expected.inspect}"
    $failed += 1
  end
end

# The rows of a statement, which is dropped after.
def rows_of(statement)
  statement.fetch_all || []
ensure
  statement.drop
end

db = ODBC::Database.new.drvconnect(connection_string)
long_text = 'ü' * 1500
cases = [
  ['connect by DSN', lambda {
    by_name = ODBC.connect(dsn)
    rows = rows_of(by_name.run('SELECT COUNT(*) FROM NUMBERS'))
    by_name.disconnect
    rows
  }, [[2500]]],
  ['run', -> { rows_of(db.run('SELECT K, BI, DB, VC, WV FROM TYPED ORDER BY K')) },
   [[1, 9_007_199_254_740_993, -0.25, 'Zürich', 'Kraków'], [2, nil, nil, nil, nil]]],
  ['prepare and execute with parameters', lambda {
    statement = db.prepare('SELECT N, LABEL FROM NUMBERS WHERE N > ? AND LABEL LIKE ? ORDER BY N')
    statement.execute(2490, 'n249%')
    rows_of(statement)
  }, [[2491, 'n2491'], [2492, 'n2492'], [2493, 'n2493'], [2494, 'n2494'], [2495, 'n2495'], [2496, 'n2496'],
      [2497, 'n2497'], [2498, 'n2498'], [2499, 'n2499']]],
  ['a 1500-character text as a parameter', lambda {
    db.prepare('UPSERT INTO NOTES VALUES (?, ?)').tap { |s| s.execute(3, long_text) }.drop
    rows_of(db.run('SELECT BODY FROM NOTES WHERE ID = 3')) == [[long_text]]
  }, true],
  ['tables', -> { rows_of(db.tables).select { |row| row[3] == 'TABLE' }.map { |row| row[2] }.sort },
   %w[NOTES NUMBERS TYPED]],
  ['columns', -> { rows_of(db.columns('NOTES')).map { |row| [row[3], row[5], row[6]] } },
   [['ID', 'INTEGER', 10], ['BODY', 'VARCHAR', 2000]]],
  ['an error', lambda do
    db.run('SELEC 1')
    'no error'
  rescue ODBC::Error => e
    [e.message[0, 5], e.message.include?('syntax error')]
  end, ['HY000', true]]
]
cases.each do |name, run, expected|
  actual = begin
    run.call
  rescue StandardError => e
    "failed: #{e.class}: #{e.message}"
  end
  check(name, actual, expected)
end
db.disconnect
puts 'done'
exit($failed.zero? ? 0 : 1)
