/*
 * Defines the fixed Portuguese report reasons that the QML singleton hands out.
 */
#include "Strings.h"

using namespace Qt::Literals::StringLiterals;

const QStringList Strings::reportCommentsList = {
    u"Conteúdo comercial indesejado ou spam"_s,
    u"Playback Errado"_s,
    u"Letra Errada"_s,
    u"Cifra e tons Errados"_s,
};
