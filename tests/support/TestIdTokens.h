#pragma once

// An identity provider's signing key for tests: a fresh RSA key, its public half as a JWKS
// document (as a provider publishes it) and id_tokens signed with it (RS256, "kid" in the
// header). Needs libjwt and libcrypto.

#include <QByteArray>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdlib>
#include <jwt.h>
#include <memory>
#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

class TestIdTokens
{
public:
    static constexpr const char *keyId = "test-key";

    TestIdTokens()
        : m_key(EVP_RSA_gen(2048), EVP_PKEY_free)
    {
    }

    // {"keys": [{"kty": "RSA", "kid": "test-key", "use": "sig", "alg": "RS256", "n": ..., "e": ...}]}
    QByteArray jwks() const
    {
        const QJsonObject key{{"kty", "RSA"}, {"kid", keyId}, {"use", "sig"}, {"alg", "RS256"},
                              {"n", part(OSSL_PKEY_PARAM_RSA_N)}, {"e", part(OSSL_PKEY_PARAM_RSA_E)}};
        return QJsonDocument(QJsonObject{{"keys", QJsonArray{key}}}).toJson(QJsonDocument::Compact);
    }

    bool writeJwks(const QString &path) const
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(jwks()) > 0;
    }

    // A compact RS256 token carrying `claims`; `kid` names the key in its header.
    QByteArray sign(const QJsonObject &claims, const char *kid = keyId) const
    {
        jwt_t *raw = nullptr;
        if (jwt_new(&raw) != 0)
            return {};
        std::unique_ptr<jwt_t, decltype(&jwt_free)> jwt(raw, jwt_free);
        const QByteArray pem = privatePem();
        jwt_add_header(jwt.get(), "kid", kid);
        jwt_add_grants_json(jwt.get(), QJsonDocument(claims).toJson(QJsonDocument::Compact).constData());
        jwt_set_alg(jwt.get(), JWT_ALG_RS256, reinterpret_cast<const unsigned char *>(pem.constData()), int(pem.size()));
        char *token = jwt_encode_str(jwt.get());
        const QByteArray result(token ? token : "");
        std::free(token);
        return result;
    }

private:
    QString part(const char *name) const
    {
        BIGNUM *number = nullptr;
        EVP_PKEY_get_bn_param(m_key.get(), name, &number);
        QByteArray bytes(BN_num_bytes(number), Qt::Uninitialized);
        BN_bn2bin(number, reinterpret_cast<unsigned char *>(bytes.data()));
        BN_free(number);
        return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    }

    QByteArray privatePem() const
    {
        std::unique_ptr<BIO, decltype(&BIO_free_all)> out(BIO_new(BIO_s_mem()), BIO_free_all);
        PEM_write_bio_PrivateKey(out.get(), m_key.get(), nullptr, nullptr, 0, nullptr, nullptr);
        char *data = nullptr;
        const long size = BIO_get_mem_data(out.get(), &data);
        return QByteArray(data, size);
    }

    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> m_key;
};
