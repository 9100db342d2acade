// An enemy ship materialising: the picture tilts up into place, its pixels
// are pushed about by a noise field, a glowing edge burns through it and
// washes it bright, and the whole sprite fades in. Every property runs to its
// resting value (0, the sprite fade to 1), where the picture is the plain
// sprite. Premultiplied alpha like the plain sprite shader.
uniform sampler2D _MainTex;
uniform float TiltUpUV_TiltUpUV_Value_1;
uniform float _Displacement_Plus_ValueX_1;
uniform float _Displacement_Plus_ValueY_1;
uniform float _Displacement_Plus_Size_1;
uniform float _RGBA_Add_Fade_1;
uniform float _Burn_Value_1;
uniform float _SpriteFade;

in vec2 v_uv;
in vec4 v_color;
in vec3 v_emission;

layout(location = 0) out vec4 fragColor;
layout(location = 1) out vec4 fragEmission;

float hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }

float noise(vec2 p) {
    vec2 i = floor(p);
    vec2 f = fract(p);
    f = f * f * (3.0 - 2.0 * f);
    float a = mix(hash(i), hash(i + vec2(1.0, 0.0)), f.x);
    float b = mix(hash(i + vec2(0.0, 1.0)), hash(i + vec2(1.0, 1.0)), f.x);
    return mix(a, b, f.y);
}

void main() {
    vec2 uv = v_uv;
    // Tilt: the top of the picture leans back and rises into place.
    float tilt = TiltUpUV_TiltUpUV_Value_1;
    uv.y = 0.5 + (uv.y - 0.5) * (1.0 + tilt) - tilt * 0.25;
    uv.x = 0.5 + (uv.x - 0.5) * (1.0 + tilt * (uv.y - 0.5));
    // Displacement by a noise field.
    vec2 wobble = vec2(noise(v_uv * 7.0 + vec2(3.1, 1.7)), noise(v_uv * 7.0 + vec2(7.3, 2.9))) - 0.5;
    uv += wobble * vec2(_Displacement_Plus_ValueX_1, _Displacement_Plus_ValueY_1) * _Displacement_Plus_Size_1 * 0.3;

    vec4 texel = texture(_MainTex, clamp(uv, 0.0, 1.0)) * v_color;
    if (uv.x < 0.0 || uv.x > 1.0 || uv.y < 0.0 || uv.y > 1.0) texel = vec4(0.0);

    // Burn: where the noise lies below the burn value the picture is gone,
    // with a hot rim along the edge.
    float n = noise(v_uv * 6.0);
    float burn = _Burn_Value_1 * 1.1;
    float keep = smoothstep(burn - 0.06, burn, n);
    float rim = (1.0 - smoothstep(0.0, 0.1, abs(n - burn))) * step(0.001, _Burn_Value_1);
    vec3 rimColor = vec3(1.0, 0.35, 0.15) * rim;

    float alpha = texel.a * keep;
    vec3 rgb = texel.rgb * keep + (rimColor + vec3(_RGBA_Add_Fade_1) * 0.8) * alpha;
    vec4 color = vec4(rgb, alpha) * clamp(_SpriteFade, 0.0, 1.0);
    fragColor = color;
    fragEmission = vec4((v_emission + rimColor * 2.0) * (color.a * 0.25), color.a);
}
