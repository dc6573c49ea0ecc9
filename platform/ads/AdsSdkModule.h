// Registers the ads SDK module (its engine system) with the engine.
#pragma once

namespace vesper {
void RegisterAdsSdkModule();
}
