#pragma once

/// Declares the splash, menu, selection and loading-screen components.
void RegisterMenusModule();
