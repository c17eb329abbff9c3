/*
 * Checks, first through fontconfig and then through Qt, that an icon font is found without its
 * WOFF and WOFF2 files once WebFonts::leaveOut has run, which must happen before fonts are listed.
 */
#include "app/WebFonts.h"

#include <QFont>
#include <QFontInfo>
#include <QGuiApplication>
#include <QTest>
#include <fontconfig/fontconfig.h>

namespace {

// The files fontconfig lists for a family.
QStringList filesOf(const char *family)
{
    FcPattern *pattern = FcNameParse(reinterpret_cast<const FcChar8 *>(family));
    FcObjectSet *objects = FcObjectSetBuild(FC_FILE, nullptr);
    // A null configuration means fontconfig's current one, so the list shows what the process
    // itself would find.
    FcFontSet *fonts = FcFontList(nullptr, pattern, objects);
    QStringList files;
    for (int i = 0; fonts && i < fonts->nfont; ++i) {
        FcChar8 *file = nullptr;
        // The string belongs to the pattern, so it is copied before the set is destroyed.
        if (FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file) == FcResultMatch)
            files << QString::fromUtf8(reinterpret_cast<const char *>(file));
    }
    if (fonts)
        FcFontSetDestroy(fonts);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return files;
}

} // namespace

class TestWebFonts : public QObject
{
    Q_OBJECT

private slots:
    // The icon font is installed as TrueType and as WOFF/WOFF2; only the TrueType file stays.
    void iconFontComesFromItsTrueTypeFile()
    {
        QVERIFY(WebFonts::leaveOut());
        const QStringList files = filesOf("Material Icons");
        QVERIFY2(!files.isEmpty(), "the Material Icons font is not installed");
        for (const QString &file : files)
            QVERIFY2(!file.endsWith(u".woff") && !file.endsWith(u".woff2"), qPrintable(file));

        QFont icons;
        icons.setFamilies({u"Material Icons"_qs});
        // QFontInfo names the font really matched, so a fallback would show up here.
        QCOMPARE(QFontInfo(icons).family(), u"Material Icons"_qs);
    }
};

QTEST_MAIN(TestWebFonts)
#include "tst_webfonts.moc"
