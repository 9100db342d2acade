// One direction of a Gaussian blur, u_taps pixels to each side.
uniform sampler2D _MainTex;
uniform vec2 u_direction;
uniform int u_taps;

in vec2 v_uv;
layout(location = 0) out vec4 fragColor;

void main() {
    float sigma = max(1.0, float(u_taps) * 0.5);
    float spread = 2.0 * sigma * sigma;
    vec4 sum = texture(_MainTex, v_uv);
    float total = 1.0;
    for (int i = 1; i <= u_taps; ++i) {
        float w = exp(-float(i * i) / spread);
        vec2 stride = u_direction * float(i);
        sum += w * (texture(_MainTex, v_uv + stride) + texture(_MainTex, v_uv - stride));
        total += 2.0 * w;
    }
    fragColor = sum / total;
}
