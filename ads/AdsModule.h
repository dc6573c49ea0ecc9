// Registers the advert facade with the registry.
#pragma once

void RegisterAdsModule();
