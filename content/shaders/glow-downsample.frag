// Shrinks the glow sources by u_factor each way, averaging every source
// pixel an output pixel covers (each bilinear tap averages a 2x2 block), and
// brings them back to full value (sprites store a quarter).
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
uniform float u_factor;

in vec2 v_uv;
layout(location = 0) out vec4 fragColor;

void main() {
    int n = max(1, int(ceil(u_factor * 0.5)));
    vec2 texel = _MainTex_TexelSize.xy;
    vec2 first = v_uv - texel * float(n - 1);
    vec4 sum = vec4(0.0);
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
            sum += texture(_MainTex, first + texel * vec2(float(2 * i), float(2 * j)));
        }
    }
    fragColor = sum * (4.0 / float(n * n));
}
