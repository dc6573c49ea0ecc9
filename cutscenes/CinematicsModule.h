// Registers the cutscene components and the cutscene numbers with the registry.
#pragma once

void RegisterCinematicsModule();
