#pragma once

namespace squall {

// Registers the advertising components: the rewarded-video flow, the ad-network controller, the
// two full-screen ad pacers, the panel helper and the test bench.
void RegisterAdsComponents();

}  // namespace squall
