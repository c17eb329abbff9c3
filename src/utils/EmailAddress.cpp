/*
 * Checks an address in a single pass with one small method per grammar rule. The rules share the
 * position m_pos and move it forward as they match. Nothing steps back: a rule that fails leaves
 * the position where it was, and that failure ends the whole check.
 */
#include "EmailAddress.h"

namespace {

// A reader of one address, left to right; each rule consumes what it matches.
class Parser
{
public:
    explicit Parser(const QString &text)
        : m_text(text)
    {
    }

    // The && order is the order of the parts. The last test rejects leftovers: in "a@b c" the
    // domain stops at the space, before the end.
    bool addrSpec() { return localPart() && take(u'@') && domain() && m_pos == m_text.size(); }

private:
    static bool isAtext(char16_t c)
    {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')
               || QStringView(u"!#$%&'*+-/=?^_`{|}~").contains(QChar(c));
    }
    // Leaves out the quote (34) and the backslash (92), which quotedString() handles itself.
    static bool isQtext(char16_t c) { return c == 33 || (c >= 35 && c <= 91) || (c >= 93 && c <= 126); }
    // Leaves out 91 to 93, the brackets and the backslash, so the loop in domainLiteral() stops at
    // the closing bracket.
    static bool isDtext(char16_t c) { return (c >= 33 && c <= 90) || (c >= 94 && c <= 126); }
    static bool isVchar(char16_t c) { return c >= 33 && c <= 126; }
    static bool isWsp(char16_t c) { return c == u' ' || c == u'\t'; }

    // The 0 returned at the end could also be a real character of the text, which is why callers
    // compare m_pos with the size too.
    char16_t peek() const { return m_pos < m_text.size() ? m_text.at(m_pos).unicode() : 0; }
    bool take(char16_t c)
    {
        if (peek() != c || m_pos >= m_text.size())
            return false;
        ++m_pos;
        return true;
    }
    bool takeWhile(bool (*accepts)(char16_t))
    {
        const qsizetype start = m_pos;
        while (m_pos < m_text.size() && accepts(peek()))
            ++m_pos;
        return m_pos > start;
    }

    // dot-atom-text = 1*atext *("." 1*atext)
    bool dotAtomText()
    {
        if (!takeWhile(isAtext))
            return false;
        while (take(u'.')) {
            // Each dot needs text behind it, so "a..b" and "a." both fail.
            if (!takeWhile(isAtext))
                return false;
        }
        return true;
    }

    // quoted-string = DQUOTE *([WSP] (qtext / quoted-pair)) [WSP] DQUOTE
    bool quotedString()
    {
        if (!take(u'"'))
            return false;
        for (;;) {
            const char16_t c = peek();
            if (m_pos >= m_text.size())
                return false;
            if (c == u'"') {
                ++m_pos;
                return true;
            }
            if (c == u'\\') { // quoted-pair = "\" (VCHAR / WSP)
                // The escaped character is consumed along with the backslash, so an escaped quote
                // does not close the string.
                ++m_pos;
                if (m_pos >= m_text.size() || !(isVchar(peek()) || isWsp(peek())))
                    return false;
                ++m_pos;
            } else if (isQtext(c) || isWsp(c)) {
                ++m_pos;
            } else {
                return false;
            }
        }
    }

    // domain-literal = "[" *([WSP] dtext) [WSP] "]"
    bool domainLiteral()
    {
        if (!take(u'['))
            return false;
        while (m_pos < m_text.size() && (isDtext(peek()) || isWsp(peek())))
            ++m_pos;
        return take(u']');
    }

    // The first character settles the form, and the two do not mix: after a closing quote only "@"
    // can follow.
    bool localPart() { return peek() == u'"' ? quotedString() : dotAtomText(); }
    bool domain() { return peek() == u'[' ? domainLiteral() : dotAtomText(); }

    // A reference, so the text must outlive the parser; isValid() uses the parser within one
    // expression.
    const QString &m_text;
    qsizetype m_pos = 0;
};

} // namespace

bool EmailAddress::isValid(const QString &address)
{
    return Parser(address).addrSpec();
}
