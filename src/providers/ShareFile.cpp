/*
 * Builds a Portuguese invitation from an item's title and the store link, and hands text to the
 * clipboard or to a mailto link.
 */
#include "ShareFile.h"

#include "app/AppRegistry.h"
#include "app/AppSettings.h"
#include "models/Media.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QUrl>
#include <QUrlQuery>

using namespace Qt::Literals::StringLiterals;

QString ShareFile::shareText(const QString &title, const QString &storeUrl)
{
    return u"Cante  "_s + title + u"\nAtravés Tonvela Baixe o App agora em:  "_s + storeUrl;
}

QString ShareFile::shareSubject(const QString &title)
{
    return u"Cante  "_s + title;
}

QString ShareFile::text(const QVariant &media) const
{
    // Without a registry the link is empty and the text ends after "em:".
    const QString store = AppRegistry::instance() ? AppRegistry::instance()->settings().storeUrl().toString() : QString();
    // A variant that cannot be converted to Media yields a default-constructed one.
    return shareText(media.value<Media>().title, store);
}

QString ShareFile::subject(const QVariant &media) const
{
    return shareSubject(media.value<Media>().title);
}

void ShareFile::copyToClipboard(const QString &text) const
{
    QGuiApplication::clipboard()->setText(text);
}

bool ShareFile::sendByEmail(const QString &subject, const QString &text) const
{
    QUrl mail(u"mailto:"_s);
    QUrlQuery query;
    // Encoded beforehand so that a percent sign in a title is not taken for an escape: "100%" goes
    // in as "100%25".
    query.addQueryItem(u"subject"_s, QString::fromUtf8(QUrl::toPercentEncoding(subject)));
    query.addQueryItem(u"body"_s, QString::fromUtf8(QUrl::toPercentEncoding(text)));
    mail.setQuery(query);
    // The result tells whether the link could be opened, not whether a mail was sent.
    return QDesktopServices::openUrl(mail);
}
