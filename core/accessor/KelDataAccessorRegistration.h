#pragma once
// Puts the data accessor into a registry, for the targets below it that reach it through
// KelDataAccessorHooks.

class KelModelRegistry;

void KelRegisterDataAccessor(KelModelRegistry& registry);
