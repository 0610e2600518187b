#pragma once

#include "UpdatePublicKey.h"

namespace brisko::update
{

/** The public half of the maker's update-list signing key: the only key the plug-in trusts.
    The secret half never enters this repository. To change keys, run
    `brisko_update_sign keygen <secret key file>` (tools/update-sign) and paste the words it prints.
*/
inline constexpr PublicKeyWords trustedKeyWords {
    0x7cce77cc1e3cdedfull,
    0xb9aac00e3a55ed5dull,
    0xff70807a20b90804ull,
    0x5d58d7beffffceaeull,
};

} // namespace brisko::update
