#pragma once

class KpPackage;

// The engine's package chain: every file the engine reads is opened as a
// KpFile with this chain (open mode 0). Set by the framework after it has
// read its package list; null until then (cache and disk only).
void EkSetPackageList(KpPackage* chain);
KpPackage* EkGetPackageList();
