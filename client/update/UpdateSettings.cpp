/*
 * Builds the production settings: the HTTPS list address, the maker site, the compiled-in trusted
 * key, and no loopback.
 */
#include "UpdateSettings.h"

namespace brisko::update
{

Settings Settings::production()
{
    Settings settings;
    settings.listUrl = "https://downloads.brisko.audio/updates/manifest.json";
    settings.makerSite = "https://brisko.audio";
    settings.publicKey = trustedPublicKey();
    settings.allowLoopback = false;
    return settings;
}

} // namespace brisko::update
