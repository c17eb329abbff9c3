#pragma once

#include <QString>

// The syntax of an e-mail address as RFC 5322 writes it (addr-spec): a local part (a
// dot-atom or a quoted string), "@", and a domain (a dot-atom or an address literal in
// brackets). Strict: no comments or folding white space around the parts, none of the
// obsolete forms, ASCII only. Says nothing about whether the address exists.
namespace EmailAddress {

bool isValid(const QString &address);

} // namespace EmailAddress
