#!/usr/bin/perl
# DBI with DBD::ODBC against the seeded server: perl_client.pl CONNECTION_STRING DSN.
# Prints "ok NAME" or "not ok NAME: ..." per case and "done"; exits 1 when a case failed.
use strict;
use warnings;
use utf8;
use DBI;
use Encode qw(encode_utf8);

binmode STDOUT, ':encoding(UTF-8)';

my ($connection_string, $dsn) = @ARGV;
my @warnings;
local $SIG{__WARN__} = sub { push @warnings, $_[0] };
my $failed = 0;

# Values as text: a client gives numbers as text or as numbers, both are the same value here.
sub flat {
    my ($value) = @_;
    return '[' . join(', ', map { flat($_) } @$value) . ']' if ref $value eq 'ARRAY';
    return defined $value ? "'$value'" : 'undef';
}

sub check {
    my ($name, $actual, $expected) = @_;
    my ($got, $want) = (flat($actual), flat($expected));
    if (encode_utf8($got) eq encode_utf8($want)) {
        print "ok $name\n";
    } else {
        print "not ok $name: got $got, expected $want\n";
        $failed++;
    }
}

# AutoCommit => 1: the driver has no transactions.
my %attributes = (RaiseError => 1, PrintError => 0, AutoCommit => 1);
my $dbh = DBI->connect("dbi:ODBC:$connection_string", undef, undef, \%attributes);
check('connect gives no warning', [@warnings], []);
my $by_name = DBI->connect("dbi:ODBC:DSN=$dsn", undef, undef, \%attributes);
check('connect by DSN', $by_name->selectall_arrayref('SELECT COUNT(*) FROM NUMBERS'), [[2500]]);
$by_name->disconnect;

my @cases = (
    # Character columns come as the driver's UTF-8 bytes (DBD::ODBC decodes only wide columns).
    ['selectall_arrayref', sub {
        $dbh->selectall_arrayref('SELECT K, BI, SI, DC, CH, VC, WV, DT, TS, BO FROM TYPED ORDER BY K') },
     [[1, '9007199254740993', -32768, '12345678.90', 'ab   ', encode_utf8('Zürich'), encode_utf8('Kraków'), '2020-01-02',
       '2020-01-02 03:04:05.006', 1], [2, (undef) x 9]]],
    ['prepare with placeholders', sub {
        my $sth = $dbh->prepare('SELECT N, LABEL FROM NUMBERS WHERE N BETWEEN ? AND ? ORDER BY N');
        $sth->execute(7, 9);
        $sth->fetchall_arrayref },
     [[7, 'n7'], [8, 'n8'], [9, 'n9']]],
    ['a long text through a placeholder', sub {
        $dbh->do('UPSERT INTO NOTES VALUES (?, ?)', undef, 1, 'x' x 1500);
        $dbh->selectall_arrayref('SELECT ID, LENGTH(BODY) FROM NOTES') },
     [[1, 1500]]],
    # In ODBC's order while the server answers in its own.
    ['table_info', sub {
        [map { $_->[2] } @{$dbh->table_info(undef, undef, '%', 'TABLE')->fetchall_arrayref}] },
     ['NOTES', 'NUMBERS', 'TYPED']],
    ['column_info', sub {
        [map { [@$_{qw(COLUMN_NAME TYPE_NAME COLUMN_SIZE)}] }
         @{$dbh->column_info(undef, undef, 'NOTES', '%')->fetchall_arrayref({})}] },
     [['ID', 'INTEGER', 10], ['BODY', 'VARCHAR', 2000]]],
    ['type_info_all', sub {
        my ($index, @types) = @{$dbh->type_info_all};
        [grep { defined } map { my $name = $_->[$index->{TYPE_NAME}];
                                $name =~ /^(INTEGER|VARCHAR|TIMESTAMP)$/ ? $name : undef } @types] },
     ['INTEGER', 'VARCHAR', 'TIMESTAMP']],
    # What DBI's own tests read of the type information, the driver's own table (the server has
    # no part in it): its rows by DATA_TYPE, each type's largest size and scale.
    ['type_info_all: ordered by DATA_TYPE', sub {
        my ($index, @types) = @{$dbh->type_info_all};
        my @codes = map { $_->[$index->{DATA_TYPE}] } @types;
        [join(',', @codes) eq join(',', sort { $a <=> $b } @codes) ? 'ordered' : "@codes"] },
     ['ordered']],
    ['type_info of VARCHAR, VARBINARY and TIMESTAMP', sub {
        [map { my $info = $dbh->type_info($_);
               [@$info{qw(TYPE_NAME COLUMN_SIZE)}, $info->{MAXIMUM_SCALE}] }
         DBI::SQL_VARCHAR(), DBI::SQL_VARBINARY(), DBI::SQL_TYPE_TIMESTAMP()] },
     [['VARCHAR', 65536, undef], ['VARBINARY', 65536, undef], ['TIMESTAMP', 23, 3]]],
    ['RaiseError on a bad statement', sub {
        eval { $dbh->do('SELEC 1'); 1 } ? 'no error' : [$dbh->state, $@ =~ /syntax error/ ? 1 : 0] },
     ['HY000', 1]],
);
for my $case (@cases) {
    my ($name, $run, $expected) = @$case;
    my $actual = eval { $run->() };
    $actual = "died: $@" unless defined $actual;
    check($name, $actual, $expected);
}
$dbh->disconnect;
check('no warning at all', [@warnings], []);
print "done\n";
exit($failed ? 1 : 0);
