// The DES block routines (placeholder until the block cipher is built).
#pragma once
