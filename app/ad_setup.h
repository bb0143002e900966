#pragma once

#include "app/options.h"

namespace squall {

// Gives the ad kit its source and publisher id from the command line and the environment:
// --ads picks the source, --ad-publisher (else $SQUALL_AD_PUBLISHER_ID) overrides the id.
void SetUpAdKit(const Options& options);

}  // namespace squall
