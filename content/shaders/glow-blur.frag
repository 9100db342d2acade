// One direction of a Gaussian blur, u_taps pixels to each side, with the
// weights (already scaled to sum to the gain) worked out once per pass. The
// first pass reads the light target, at twice the blur's resolution: each
// bilinear tap there falls between four of its pixels and averages them,
// which brings the light down to the glow's resolution on the way.
uniform sampler2D _MainTex;
uniform vec2 u_direction;
uniform int u_taps;
uniform float u_weights[33];

in vec2 v_uv;
layout(location = 0) out vec4 fragColor;

void main() {
    vec4 sum = texture(_MainTex, v_uv) * u_weights[0];
    for (int i = 1; i <= u_taps; ++i) {
        vec2 stride = u_direction * float(i);
        sum += u_weights[i] * (texture(_MainTex, v_uv + stride) + texture(_MainTex, v_uv - stride));
    }
    fragColor = sum;
}
