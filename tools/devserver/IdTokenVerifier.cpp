/*
 * Turns a provider's key set into PEM public keys once, in the constructor, and then checks
 * id_tokens against them. verifiedEmail() picks the key named by the token's header, has libjwt
 * check the signature and reads the claims only after that, so no claim counts before its
 * signature holds. Each failed check throws std::runtime_error with its reason; reaching the final
 * return means that all of them passed.
 */
#include "IdTokenVerifier.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <jwt.h>
#include <memory>
#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>
#include <openssl/pem.h>
#include <stdexcept>

using namespace Qt::Literals::StringLiterals;

namespace {

// Clocks of provider and service may differ a little.
constexpr qint64 clockSkewSeconds = 60;

// An OpenSSL or libjwt object, freed when its scope ends, also when a throw leaves halfway. The
// free function must return void, which is why the BIO below uses BIO_free_all and not BIO_free.
template<class T, void (*Free)(T *)>
using Owned = std::unique_ptr<T, decltype([](T *p) { Free(p); })>;

QByteArray base64Url(const QString &text)
{
    // Without the abort flag Qt skips characters outside the alphabet, and a damaged part would
    // decode to other bytes instead of being refused.
    const auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::Base64UrlEncoding
                                                                             | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        throw std::runtime_error("not Base64url");
    return *decoded;
}

// Reads a big-endian Base64url number: "AQAB" gives the bytes 1, 0, 1, which is 65537. The caller
// owns the result. A missing or non-string member reads as empty text and is refused.
BIGNUM *bigNumber(const QJsonValue &value)
{
    const QByteArray bytes = base64Url(value.toString());
    if (bytes.isEmpty())
        throw std::runtime_error("empty key part");
    return BN_bin2bn(reinterpret_cast<const unsigned char *>(bytes.constData()), int(bytes.size()), nullptr);
}

// The PEM "PUBLIC KEY" of an RSA JSON Web Key.
QByteArray pemOf(const QJsonObject &jwk)
{
    // n and e must outlive OSSL_PARAM_BLD_to_param(), as the builder keeps only pointers to them
    // until then.
    Owned<BIGNUM, BN_free> n(bigNumber(jwk.value("n"_L1)));
    Owned<BIGNUM, BN_free> e(bigNumber(jwk.value("e"_L1)));
    Owned<OSSL_PARAM_BLD, OSSL_PARAM_BLD_free> builder(OSSL_PARAM_BLD_new());
    if (!n || !e || !builder || !OSSL_PARAM_BLD_push_BN(builder.get(), OSSL_PKEY_PARAM_RSA_N, n.get())
        || !OSSL_PARAM_BLD_push_BN(builder.get(), OSSL_PKEY_PARAM_RSA_E, e.get()))
        throw std::runtime_error("unusable RSA key");
    Owned<OSSL_PARAM, OSSL_PARAM_free> params(OSSL_PARAM_BLD_to_param(builder.get()));
    Owned<EVP_PKEY_CTX, EVP_PKEY_CTX_free> context(EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr));
    EVP_PKEY *raw = nullptr;
    if (!params || !context || EVP_PKEY_fromdata_init(context.get()) <= 0
        || EVP_PKEY_fromdata(context.get(), &raw, EVP_PKEY_PUBLIC_KEY, params.get()) <= 0)
        throw std::runtime_error("unusable RSA key");
    Owned<EVP_PKEY, EVP_PKEY_free> key(raw);
    Owned<BIO, BIO_free_all> out(BIO_new(BIO_s_mem()));
    if (!out || !PEM_write_bio_PUBKEY(out.get(), key.get()))
        throw std::runtime_error("unusable RSA key");
    char *data = nullptr;
    const long size = BIO_get_mem_data(out.get(), &data);
    return QByteArray(data, size);
}

bool audienceMatches(const QJsonValue &audience, const QString &expected)
{
    if (audience.isString())
        return audience.toString() == expected;
    return audience.isArray() && audience.toArray().contains(expected);
}

} // namespace

IdTokenVerifier::IdTokenVerifier(const QByteArray &jwks, QString audience, QString issuer)
    : m_audience(std::move(audience))
    , m_issuer(std::move(issuer))
{
    const QJsonArray keys = QJsonDocument::fromJson(jwks).object().value("keys"_L1).toArray();
    for (const QJsonValue &value : keys) {
        const QJsonObject jwk = value.toObject();
        // A key without "use" is accepted; one marked for another use, such as "enc", is skipped.
        if (jwk.value("kty"_L1) != "RSA"_L1 || (jwk.contains("use"_L1) && jwk.value("use"_L1) != "sig"_L1))
            continue;
        try {
            m_keys.insert(jwk.value("kid"_L1).toString(), pemOf(jwk));
        } catch (const std::runtime_error &) {
            // A key that does not decode is left out; the others still count.
        }
    }
    if (m_keys.isEmpty())
        throw std::runtime_error("the key set holds no usable RSA signing key");
}

QString IdTokenVerifier::verifiedEmail(const QString &idToken) const
{
    const QStringList parts = idToken.split(u'.');
    if (parts.size() != 3)
        throw std::runtime_error("not a signed token");
    const QJsonObject header = QJsonDocument::fromJson(base64Url(parts[0])).object();
    // Fixing the algorithm matters because the key is public: under HS256 its PEM text would serve
    // as the shared secret, and anyone could sign.
    if (header.value("alg"_L1) != "RS256"_L1)
        throw std::runtime_error("not signed with RS256");
    const QString kid = header.value("kid"_L1).toString();
    const auto key = m_keys.constFind(kid);
    if (key == m_keys.cend())
        throw std::runtime_error("signed with an unknown key");

    jwt_t *raw = nullptr;
    const QByteArray token = idToken.toLatin1();
    if (jwt_decode(&raw, token.constData(), reinterpret_cast<const unsigned char *>(key->constData()), int(key->size())) != 0)
        throw std::runtime_error("the signature does not verify");
    Owned<jwt_t, jwt_free> jwt(raw);
    if (jwt_get_alg(jwt.get()) != JWT_ALG_RS256)
        throw std::runtime_error("not signed with RS256");
    // The string is allocated for the caller, hence the free(). If it is null the claims stay
    // empty, and the expiry check at the latest refuses the token.
    char *claimsJson = jwt_get_grants_json(jwt.get(), nullptr);
    const QJsonObject claims = QJsonDocument::fromJson(QByteArray(claimsJson ? claimsJson : "")).object();
    free(claimsJson);

    if (claims.value("iss"_L1).toString() != m_issuer)
        throw std::runtime_error("issued by someone else");
    if (!audienceMatches(claims.value("aud"_L1), m_audience))
        throw std::runtime_error("issued for another client");
    const QJsonValue expiry = claims.value("exp"_L1);
    // With exp 1000 the token passes up to second 1060 and is refused from 1061. A missing or
    // non-numeric exp is refused too.
    if (!expiry.isDouble() || qint64(expiry.toDouble()) + clockSkewSeconds < QDateTime::currentSecsSinceEpoch())
        throw std::runtime_error("expired");
    const QJsonValue verified = claims.value("email_verified"_L1);
    // Accepts the claim as a boolean or as the string "true"; absent, it counts as unverified.
    if (verified != QJsonValue(true) && verified != QJsonValue(u"true"_s))
        throw std::runtime_error("the e-mail address is not verified");
    const QString email = claims.value("email"_L1).toString().trimmed().toLower();
    if (email.isEmpty())
        throw std::runtime_error("names no e-mail address");
    return email;
}
