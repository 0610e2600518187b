#pragma once

#include "UpdatePublicKey.h"

namespace brisko::update
{

/** Where the update check looks and what it trusts. The production record is the only one the
    plug-in uses; tests build one that points at a server on this machine.
*/
struct Settings
{
    /** The signed update list's address. */
    juce::String listUrl;

    /** The maker's web site, opened when a release names no HTTPS download page. */
    juce::String makerSite;

    /** The key the update list must be signed with. */
    PublicKey publicKey {};

    /** Lets the list and the installers come over plain HTTP from 127.0.0.1 or localhost.
        Local test servers only: the production record never allows it.
    */
    bool allowLoopback = false;

    /** The maker's update server, HTTPS only, with the trusted key. */
    static Settings production();
};

} // namespace brisko::update
