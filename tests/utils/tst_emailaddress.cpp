/*
 * Checks which strings EmailAddress::isValid() accepts, with one table row for each address and
 * its expected answer. The rows go through the unquoted form, the overall structure, stray signs,
 * quoted local parts and bracketed address literals. Several accepted rows have a rejected
 * neighbour that differs by a character or two, which marks where the rule lies.
 */
#include "utils/EmailAddress.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

class TestEmailAddress : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs syntax() once for each row here, and a failure is reported under the row's
    // name.
    void syntax_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("valid");

        // Dot-atom local parts and domains.
        QTest::newRow("plain") << u"ana@example.com"_s << true;
        // A domain needs no dot, so host names on a local network pass.
        QTest::newRow("single-label domain") << u"ana@localhost"_s << true;
        QTest::newRow("dots inside") << u"ana.maria.silva@mail.example.com.br"_s << true;
        QTest::newRow("every atext sign") << u"!#$%&'*+-/=?^_`{|}~@example.com"_s << true;
        // Labels made of digits alone are accepted, in the last place of the domain too.
        QTest::newRow("digits") << u"1234@123.45"_s << true;
        QTest::newRow("leading dot") << u".ana@example.com"_s << false;
        QTest::newRow("trailing dot") << u"ana.@example.com"_s << false;
        QTest::newRow("two dots") << u"ana..maria@example.com"_s << false;
        QTest::newRow("domain leading dot") << u"ana@.example.com"_s << false;
        QTest::newRow("domain trailing dot") << u"ana@example.com."_s << false;
        QTest::newRow("domain two dots") << u"ana@example..com"_s << false;

        // Structure.
        QTest::newRow("empty") << u""_s << false;
        QTest::newRow("no at") << u"ana.example.com"_s << false;
        // Outside quotes a second @ is refused; inside quotes it is ordinary text, as the "quoted
        // at and dots" row shows.
        QTest::newRow("two ats") << u"ana@maria@example.com"_s << false;
        QTest::newRow("empty local part") << u"@example.com"_s << false;
        QTest::newRow("empty domain") << u"ana@"_s << false;

        // White space, comments and other signs outside quotes.
        QTest::newRow("leading space") << u" ana@example.com"_s << false;
        QTest::newRow("trailing space") << u"ana@example.com "_s << false;
        QTest::newRow("space inside") << u"ana maria@example.com"_s << false;
        QTest::newRow("comment") << u"ana(casa)@example.com"_s << false;
        QTest::newRow("angle brackets") << u"<ana@example.com>"_s << false;
        QTest::newRow("comma") << u"ana,maria@example.com"_s << false;
        QTest::newRow("backslash") << u"ana\\maria@example.com"_s << false;
        // The newline comes last, where a regular expression ending in $ would still match; the
        // whole string has to be checked.
        QTest::newRow("newline") << u"ana@example.com\n"_s << false;
        QTest::newRow("not ASCII") << u"joão@example.com"_s << false;
        QTest::newRow("not ASCII domain") << u"ana@exemplo.çom"_s << false;

        // Quoted local parts.
        QTest::newRow("quoted") << u"\"ana maria\"@example.com"_s << true;
        QTest::newRow("quoted at and dots") << u"\"a@b..c\"@example.com"_s << true;
        // The backslash and the quote after it form one pair, so the quoted part runs on to the
        // quote before the @.
        QTest::newRow("quoted pair") << u"\"ana\\\"maria\"@example.com"_s << true;
        // Here the two backslashes are the pair, which leaves the next quote free to close the
        // local part.
        QTest::newRow("quoted backslash pair") << u"\"ana\\\\\"@example.com"_s << true;
        QTest::newRow("empty quotes") << u"\"\"@example.com"_s << true;
        QTest::newRow("unclosed quote") << u"\"ana@example.com"_s << false;
        // The second quote closes the quoted part, so the a and the quote after it are left over
        // before the @.
        QTest::newRow("bare quote inside") << u"\"an\"a\"@example.com"_s << false;
        QTest::newRow("quote joined to atom") << u"\"ana\".maria@example.com"_s << false;
        // A single backslash claims the quote before the @, so the quoted part never closes.
        QTest::newRow("pair at the end") << u"\"ana\\\"@example.com"_s << false;
        QTest::newRow("control in quotes") << u"\"ana\u0001\"@example.com"_s << false;

        // Address literals.
        QTest::newRow("IPv4 literal") << u"ana@[192.168.0.1]"_s << true;
        QTest::newRow("IPv6 literal") << u"ana@[IPv6:2001:db8::1]"_s << true;
        QTest::newRow("unclosed literal") << u"ana@[192.168.0.1"_s << false;
        QTest::newRow("bracket inside literal") << u"ana@[19[2]"_s << false;
        QTest::newRow("text after literal") << u"ana@[1.2.3.4].com"_s << false;
        // The literal holds one backslash, which is refused in brackets just as it is in an
        // unquoted local part.
        QTest::newRow("backslash in literal") << u"ana@[1\\2]"_s << false;
    }

    void syntax()
    {
        QFETCH(QString, address);
        QFETCH(bool, valid);
        QCOMPARE(EmailAddress::isValid(address), valid);
    }
};

// Needs no application object, because the test makes one static call and waits for no events.
QTEST_APPLESS_MAIN(TestEmailAddress)
#include "tst_emailaddress.moc"
