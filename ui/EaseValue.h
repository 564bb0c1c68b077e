#pragma once

// The value at time t of a quantity that starts at b and changes by c over
// the duration d, along easing curve `type` (0 sine in, 1 sine out, 2 sine
// in-out, 3-5 quadratic, 6-8 circular, 9-11 back, 12-14 elastic, 15-17
// bounce; in, out, in-out each). Any other type gives 0.
float easeValue (int type, float t, float b, float c, float d);
